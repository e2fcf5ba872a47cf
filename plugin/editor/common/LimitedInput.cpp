#include "plugin/editor/common/LimitedInput.h"

#include "common/Text.h"

#include <imgui_stdlib.h>

#include <algorithm>

namespace {

// The bytes a frame's typing may still add; pasted characters pass the filter one by one too.
struct TypingBudget {
    std::size_t used = 0;
    std::size_t limit = 0;
};

std::size_t utf8Length(ImWchar character) {
    if (character < 0x80) {
        return 1;
    }
    return character < 0x800 ? 2 : 3;
}

int filterOverBudget(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag != ImGuiInputTextFlags_CallbackCharFilter) {
        return 0;
    }
    auto* budget = static_cast<TypingBudget*>(data->UserData);
    const std::size_t length = utf8Length(data->EventChar);
    if (budget->used + length > budget->limit) {
        return 1;
    }
    budget->used += length;
    return 0;
}

// An edit never grows the text past the limit, whatever got through in one frame.
bool keepWithinLimit(std::string& text, const std::string& before, std::size_t limit) {
    const std::size_t allowed = std::max(limit, before.size());
    if (text.size() > allowed) {
        text = limitText(text, allowed);
    }
    return text != before;
}

} // namespace

bool inputTextWithTypingLimit(const char* label, std::string& text, std::size_t limit,
                              ImGuiInputTextFlags flags) {
    const std::string before = text;
    TypingBudget budget{text.size(), limit};
    if (!ImGui::InputText(label, &text, flags | ImGuiInputTextFlags_CallbackCharFilter, filterOverBudget,
                          &budget)) {
        return false;
    }
    return keepWithinLimit(text, before, limit);
}

bool inputTextMultilineWithTypingLimit(const char* label, std::string& text, std::size_t limit,
                                       const ImVec2& size) {
    const std::string before = text;
    TypingBudget budget{text.size(), limit};
    if (!ImGui::InputTextMultiline(label, &text, size, ImGuiInputTextFlags_CallbackCharFilter,
                                   filterOverBudget, &budget)) {
        return false;
    }
    return keepWithinLimit(text, before, limit);
}
