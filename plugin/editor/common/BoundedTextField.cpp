#include "plugin/editor/common/BoundedTextField.h"

#include <imgui_stdlib.h>

#include <cstring>
#include <vector>

namespace {

// ImGui's own buffer limit refuses a character that does not fit whole, on typing and pasting.
bool fieldWithinLimit(const std::string& label, std::string& text, std::size_t maxBytes,
                      ImGuiInputTextFlags flags) {
    std::vector<char> buffer(maxBytes + 1, '\0');
    std::memcpy(buffer.data(), text.data(), text.size());
    if (!ImGui::InputText(label.c_str(), buffer.data(), buffer.size(), flags)) {
        return false;
    }
    text.assign(buffer.data());
    return true;
}

// Loaded text past the limit: shortening edits are kept, anything that makes it longer is not.
bool fieldOverLimit(const std::string& label, std::string& text, ImGuiInputTextFlags flags) {
    std::string edited = text;
    if (!ImGui::InputText(label.c_str(), &edited, flags) || edited.size() > text.size()) {
        return false;
    }
    text = edited;
    return true;
}

} // namespace

bool boundedInputText(const std::string& label, std::string& text, std::size_t maxBytes,
                      ImGuiInputTextFlags flags) {
    return text.size() <= maxBytes ? fieldWithinLimit(label, text, maxBytes, flags)
                                   : fieldOverLimit(label, text, flags);
}
