/*
 * Draws the extended character row of an editor: a button that appends the chosen character to a
 * label segment, a code field held to 128..255, and a green preview of that character.
 */
#include "plugin/editor/common/KeyPadUtilities.h"

#include "plugin/editor/common/ExtendedCharacters.h"
#include "plugin/model/LabelSegment.h"

#include <imgui.h>

#include <algorithm>
#include <string>

void KeyPadUtilities::drawExtendedAsciiInsert(LabelSegment& segment) {
    // The stored code is clamped again on each draw, so a value outside 128..255 is shown and
    // inserted at the nearer end; the max with 0 keeps a negative int from turning into a huge
    // unsigned value.
    extendedCharacterCode =
        clampExtendedCharacterCode(static_cast<unsigned>(std::max(extendedCharacterCode, 0)));
    if (ImGui::Button("Insert Extended Ascii Code")) {
        appendExtendedCharacter(segment, extendedCharacterCode);
    }
    ImGui::SetNextItemWidth(75.0f);
    unsigned code = static_cast<unsigned>(extendedCharacterCode);
    const unsigned step = 1;
    // The field edits a copy, and only an accepted edit is written back through the clamp: typing
    // 300 stores 255 and typing 5 stores 128.
    if (ImGui::InputScalar("Ascii Code##ExtendedAsciiCode", ImGuiDataType_U32, &code, &step, nullptr, "%u")) {
        extendedCharacterCode = clampExtendedCharacterCode(code);
    }
    ImGui::SameLine();
    ImGui::TextColored(ImVec4(0.0f, 1.0f, 0.0f, 1.0f), "%s",
                       extendedCharacterText(extendedCharacterCode).c_str());
}
