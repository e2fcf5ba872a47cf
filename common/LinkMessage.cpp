#include "common/LinkMessage.h"

#include "common/LinkProtocol.h"
#include "common/Text.h"

#include <algorithm>
#include <limits>

using nlohmann::json;

int linkJsonDepth(const std::string& text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
            if (depth > deepest) {
                deepest = depth;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

namespace {
// Whether the quote at this place is escaped: an odd run of backslashes before it.
bool isEscaped(const std::string& text, size_t quote, size_t stringStart) {
    size_t backslashes = 0;
    while (quote - backslashes > stringStart && text[quote - backslashes - 1] == '\\') {
        ++backslashes;
    }
    return backslashes % 2 == 1;
}
} // namespace

size_t linkJsonLongestString(const std::string& text) {
    size_t longest = 0;
    for (size_t open = text.find('"'); open != std::string::npos;) {
        size_t close = open;
        do {
            close = text.find('"', close + 1);
        } while (close != std::string::npos && isEscaped(text, close, open + 1));
        if (close == std::string::npos) {
            return std::max(longest, text.size() - open - 1);
        }
        longest = std::max(longest, close - open - 1);
        open = text.find('"', close + 1);
    }
    return longest;
}

std::optional<json> parseLinkText(const std::string& text) {
    if (linkJsonDepth(text) > kLinkMaxJsonDepth) {
        return std::nullopt;
    }
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

std::string linkMessageText(const json& message) {
    return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

namespace {
const json* member(const json& message, const char* name) {
    if (!message.is_object()) {
        return nullptr;
    }
    const auto it = message.find(name);
    return it == message.end() ? nullptr : &*it;
}

std::optional<int64_t> integerMember(const json& message, const char* name) {
    const json* value = member(message, name);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->is_number_unsigned()) {
        const uint64_t number = value->get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<int64_t>(number);
    }
    if (value->is_number_integer()) {
        return value->get<int64_t>();
    }
    return std::nullopt;
}
} // namespace

std::optional<std::string> linkString(const json& message, const char* name) {
    const json* value = member(message, name);
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<int32_t> linkInt32(const json& message, const char* name) {
    const auto number = integerMember(message, name);
    if (!number || *number < std::numeric_limits<int32_t>::min() ||
        *number > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*number);
}

std::optional<bool> linkBool(const json& message, const char* name) {
    const json* value = member(message, name);
    if (value == nullptr || !value->is_boolean()) {
        return std::nullopt;
    }
    return value->get<bool>();
}

std::optional<uint32_t> linkImageId(const json& message, const char* name) {
    const auto number = integerMember(message, name);
    if (!number || *number < std::numeric_limits<int32_t>::min() ||
        *number > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(*number);
}

std::optional<OversizedLinkMember> findOversizedLinkMember(const json& message) {
    static const OversizedLinkMember bounds[] = {{LinkMember::Context, 0, kLinkMaxIdBytes},
                                                 {LinkMember::DeviceId, 0, kLinkMaxIdBytes},
                                                 {LinkMember::KeyName, 0, kLinkMaxKeyNameBytes},
                                                 {LinkMember::Title, 0, kLinkMaxTitleBytes}};
    for (const OversizedLinkMember& bound : bounds) {
        const json* value = member(message, bound.name);
        if (value != nullptr && value->is_string()) {
            const size_t size = value->get_ref<const std::string&>().size();
            if (size > bound.bound) {
                return OversizedLinkMember{bound.name, size, bound.bound};
            }
        }
    }
    return std::nullopt;
}

size_t linkGroupCount(const json& messages) {
    if (messages.is_null()) {
        return 0;
    }
    if (messages.is_object() || messages.is_array()) {
        return messages.size();
    }
    return 1;
}

json makeLinkGroupMessage(const std::vector<json>& messages) {
    json carried = json::object();
    for (size_t i = 0; i < messages.size(); ++i) {
        carried[itoString(static_cast<int32_t>(i))] = messages[i];
    }
    return json{{LinkMember::Message, LinkKind::GroupMessage}, {LinkMember::Messages, carried}};
}
