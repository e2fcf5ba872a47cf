/*
 * A combo box that shows a list of strings and reports the index the user chooses, leaving the
 * caller's stored number alone until a choice is made.
 */
#include "plugin/editor/common/IndexCombo.h"

#include <imgui.h>

bool drawIndexCombo(const char* label, int shown, const std::vector<std::string>& entries, int& picked) {
    const bool inList = shown >= 0 && shown < static_cast<int>(entries.size());
    const char* preview = inList ? entries[static_cast<std::size_t>(shown)].c_str() : "";
    // A closed combo returns false and leaves picked untouched.
    if (!ImGui::BeginCombo(label, preview)) {
        return false;
    }
    bool chosen = false;
    for (int entry = 0; entry < static_cast<int>(entries.size()); ++entry) {
        // PushID with the entry number keeps duplicate entry texts apart.
        ImGui::PushID(entry);
        if (ImGui::Selectable(entries[static_cast<std::size_t>(entry)].c_str(), entry == shown)) {
            picked = entry;
            chosen = true;
        }
        ImGui::PopID();
    }
    ImGui::EndCombo();
    return chosen;
}
