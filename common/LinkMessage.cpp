/*
 * Parses link texts into JSON within depth and memory bounds, and reads typed members out of
 * parsed messages. parseLinkText first refuses texts nested deeper than kLinkMaxJsonDepth,
 * counting brackets outside strings. For texts longer than 64 KiB, it blanks out long plain string
 * values, parses the rest, and puts each value back through a parser callback. The accessors
 * return nullopt for a missing member, a wrong type or a number out of range. A group message
 * carries its parts in an object keyed by their indexes.
 */
#include "common/LinkMessage.h"

#include "common/LinkProtocol.h"
#include "common/Text.h"

#include <algorithm>
#include <limits>
#include <vector>

using nlohmann::json;

// Counts nesting outside strings only and skips escaped quotes; closers at depth 0 are ignored.
// For {"a":[1,{"b":"]"}]} the result is 3.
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
    // Stops at the string's first character, so a backslash before the opening quote is never
    // counted. An even run, such as two backslashes, escapes itself and leaves the quote free to
    // close the string.
    while (quote - backslashes > stringStart && text[quote - backslashes - 1] == '\\') {
        ++backslashes;
    }
    return backslashes % 2 == 1;
}

// The quote that ends the string opened at OPEN, or npos.
size_t closingQuote(const std::string& text, size_t open) {
    size_t close = open;
    do {
        close = text.find('"', close + 1);
    } while (close != std::string::npos && isEscaped(text, close, open + 1));
    return close;
}
} // namespace

size_t linkJsonLongestString(const std::string& text) {
    size_t longest = 0;
    for (size_t open = text.find('"'); open != std::string::npos;) {
        const size_t close = closingQuote(text, open);
        if (close == std::string::npos) {
            // An unterminated string counts from its opening quote to the end of the text.
            return std::max(longest, text.size() - open - 1);
        }
        longest = std::max(longest, close - open - 1);
        open = text.find('"', close + 1);
    }
    return longest;
}

namespace {
// A string value this long is read by hand: the parser would hold it three times over while it
// reads it (its token, its token's raw text, the value).
constexpr size_t kLongStringBytes = 64 * 1024;

struct LongString {
    size_t valueIndex = 0; // among the text's string values, in order
    size_t open = 0;       // the opening quote
    size_t close = 0;      // the closing quote
};

// Printable ASCII without escapes reads as itself, and the parser would take it as it is.
bool isPlainString(const std::string& text, size_t open, size_t close) {
    for (size_t i = open + 1; i < close; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c > 0x7e || c == '\\') {
            return false;
        }
    }
    return true;
}

bool isKey(const std::string& text, size_t close) {
    const size_t next = text.find_first_not_of(" \t\r\n", close + 1);
    // A string followed by a colon is an object key. Keys are not counted among values, which
    // matches the callback below, since it acts only on value events.
    return next != std::string::npos && text[next] == ':';
}

// The long plain string values of the text, in order.
std::vector<LongString> findLongStrings(const std::string& text) {
    std::vector<LongString> found;
    size_t valueIndex = 0;
    for (size_t open = text.find('"'); open != std::string::npos;) {
        const size_t close = closingQuote(text, open);
        if (close == std::string::npos) {
            break;
        }
        if (!isKey(text, close)) {
            // Only strings with no escapes and no bytes outside printable ASCII are taken out,
            // since their raw bytes equal the parsed value and can be copied back as they stand.
            if (close - open - 1 > kLongStringBytes && isPlainString(text, open, close)) {
                found.push_back(LongString{valueIndex, open, close});
            }
            ++valueIndex;
        }
        open = text.find('"', close + 1);
    }
    return found;
}

// The text with each long string emptied, parsed; each goes back into its place, copied once.
json parseWithoutLongStrings(const std::string& text, const std::vector<LongString>& longStrings) {
    std::string shortText;
    size_t from = 0;
    for (const LongString& each : longStrings) {
        // Keeps everything up to and including the opening quote and resumes at the closing quote,
        // so each long string becomes "" in shortText.
        shortText.append(text, from, each.open + 1 - from);
        from = each.close;
    }
    shortText.append(text, from, std::string::npos);
    size_t valueIndex = 0;
    size_t next = 0;
    const json::parser_callback_t putBack = [&](int, json::parse_event_t event, json& parsed) {
        if (event != json::parse_event_t::value || !parsed.is_string()) {
            return true;
        }
        // String values arrive in text order, so the running valueIndex matches the index
        // findLongStrings recorded. The emptied string is then replaced by the substring between
        // its original quotes.
        if (next < longStrings.size() && longStrings[next].valueIndex == valueIndex) {
            const LongString& each = longStrings[next++];
            parsed = text.substr(each.open + 1, each.close - each.open - 1);
        }
        ++valueIndex;
        return true;
    };
    // The third argument turns exceptions off, so a malformed text yields a discarded value, which
    // parseLinkText refuses.
    return json::parse(shortText, putBack, false);
}
} // namespace

std::optional<json> parseLinkText(const std::string& text) {
    if (linkJsonDepth(text) > kLinkMaxJsonDepth) {
        return std::nullopt;
    }
    const std::vector<LongString> longStrings =
        text.size() > kLongStringBytes ? findLongStrings(text) : std::vector<LongString>();
    json value =
        longStrings.empty() ? json::parse(text, nullptr, false) : parseWithoutLongStrings(text, longStrings);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

std::string linkMessageText(const json& message) {
    // The replace handler keeps dump from throwing when a string holds invalid UTF-8; an indent of
    // -1 gives compact output.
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
        // Numbers above the int64 maximum do not fit and are refused.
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
    // Accepts values from the int32 minimum to the uint32 maximum. A negative number keeps its bit
    // pattern, so -1 becomes 4294967295.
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
    // Checks members in the table's order and reports only the first one over its bound, with its
    // actual size. Missing or non-string members pass.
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
    // Null counts as no messages, an object or array as its number of entries, and any other value
    // as one.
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
        // Each part is stored under its index as converted by itoString, in the order given.
        carried[itoString(static_cast<int32_t>(i))] = messages[i];
    }
    return json{{LinkMember::Message, LinkKind::GroupMessage}, {LinkMember::Messages, carried}};
}
