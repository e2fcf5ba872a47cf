#include "platform/sdapp/ShownContexts.h"

#include "common/Base64.h"
#include "common/Md5.h"

#include <fstream>
#include <sstream>

using nlohmann::json;

namespace {
const char* const kDefaultIcon = "SDPlusIcon.png";

std::string textOf(const json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool readBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return true;
}
} // namespace

std::string ShownContext::shownText() const {
    if (!isDial) {
        return title;
    }
    size_t count = lines.size();
    while (count > 0 && lines[count - 1].empty()) {
        --count;
    }
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : "\n") + lines[i];
    }
    return text;
}

void ShownContexts::appear(const std::string& context, const std::string& device, bool isDial) {
    ShownContext& shown = contexts_[context];
    shown.device = device;
    shown.isDial = isDial;
}

void ShownContexts::disappear(const std::string& context) {
    contexts_.erase(context);
}

const ShownContext* ShownContexts::find(const std::string& context) const {
    const auto found = contexts_.find(context);
    return found == contexts_.end() ? nullptr : &found->second;
}

void ShownContexts::apply(const json& request) {
    if (!request.is_object()) {
        return;
    }
    const auto found = contexts_.find(textOf(request, "context"));
    const auto payload = request.find("payload");
    if (found == contexts_.end() || payload == request.end() || !payload->is_object()) {
        return;
    }
    ShownContext& shown = found->second;
    const std::string event = textOf(request, "event");
    if (event == "setTitle") {
        shown.title = textOf(*payload, "title");
    } else if (event == "setImage") {
        shown.image = imageOfData(textOf(*payload, "image"));
    } else if (event == "setFeedback") {
        applyFeedback(shown, *payload);
    } else if (event == "setFeedbackLayout") {
        shown.layout = textOf(*payload, "layout");
    }
}

void ShownContexts::applyFeedback(ShownContext& shown, const json& payload) const {
    for (size_t i = 0; i < shown.lines.size(); ++i) {
        const std::string name = "line" + std::to_string(i);
        if (payload.contains(name)) {
            shown.lines[i] = textOf(payload, name.c_str());
        }
    }
    if (payload.contains("icon")) {
        shown.image = imageOfIcon(textOf(payload, "icon"));
    }
}

// An empty image puts the action's own icon back; otherwise a data URL with Base64 bytes.
std::string ShownContexts::imageOfData(const std::string& image) const {
    if (image.empty()) {
        return "default";
    }
    const size_t comma = image.find(',');
    std::string bytes;
    if (comma == std::string::npos || !base64Decode(image.substr(comma + 1), bytes).empty()) {
        return "invalid";
    }
    return "md5:" + md5Hex(bytes);
}

std::string ShownContexts::imageOfIcon(const std::string& icon) const {
    if (icon.empty() || icon == kDefaultIcon) {
        return "default";
    }
    std::string bytes;
    return readBytes(folder_ + "/" + icon, bytes) ? "md5:" + md5Hex(bytes) : "missing " + icon;
}
