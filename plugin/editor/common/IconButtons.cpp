/*
 * Icon-font buttons for the editors, each built on iconButton from a fixed glyph label plus a "##"
 * suffix holding the caller's id, so the same glyph can appear many times in one window without ID
 * clashes. colouredIconButton wraps iconButton in an optional text-colour push, which the lock and
 * pause/play buttons use to show their state. Every function returns true only on the frame the
 * button is clicked.
 */
#include "plugin/editor/common/IconButtons.h"

#include "plugin/editor/common/EditorWidgets.h"

namespace {

const ImVec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
const ImVec4 kGreen(0.0f, 1.0f, 0.0f, 1.0f);

// A null colour leaves the current text colour. The pop happens only when a push did, which keeps
// ImGui's colour stack balanced.
bool colouredIconButton(ImFont* iconFont, const std::string& label, const std::string& tooltip,
                        const ImVec4* colour) {
    if (colour != nullptr) {
        ImGui::PushStyleColor(ImGuiCol_Text, *colour);
    }
    const bool clicked = iconButton(iconFont, label, tooltip);
    if (colour != nullptr) {
        ImGui::PopStyleColor();
    }
    return clicked;
}

} // namespace

bool copyIconButton(ImFont* iconFont, const std::string& id, const std::string& tooltip) {
    return iconButton(iconFont, "7##CopyButton_" + id, tooltip);
}

bool duplicateIconButton(ImFont* iconFont, const std::string& id, const std::string& tooltip) {
    return iconButton(iconFont, ";##DuplicateButton_" + id, tooltip);
}

bool editIconButton(ImFont* iconFont, const std::string& id, const std::string& tooltip) {
    return iconButton(iconFont, "*##EditButton_" + id, tooltip);
}

bool lockIconButton(ImFont* iconFont, const std::string& id, bool locked) {
    if (locked) {
        // The locked glyph and the unlocked glyph have different labels but the same
        // "##LockButton_" suffix.
        return colouredIconButton(iconFont, "K##LockButton_" + id, "Unlock", &kRed);
    }
    return iconButton(iconFont, "J##LockButton_" + id, "Lock");
}

bool pausePlayIconButton(ImFont* iconFont, const std::string& id, bool playing, const std::string& tooltip) {
    // The id suffix changes with the state (PlayButton or PauseButton), so the button gets a new
    // ImGui ID each time playing flips.
    if (playing) {
        return colouredIconButton(iconFont, "M##PlayButton_" + id, tooltip.empty() ? "Play" : tooltip,
                                  &kGreen);
    }
    return colouredIconButton(iconFont, "L##PauseButton_" + id, tooltip.empty() ? "Pause" : tooltip, &kRed);
}

bool popOutIconButton(ImFont* iconFont, const std::string& id) {
    return iconButton(iconFont, ";##PopOut_" + id, "Pop Out");
}

bool commentToggleIconButton(ImFont* iconFont, const std::string& id) {
    return iconButton(iconFont, "6##CommentToggle_" + id, "Toggle Comment");
}
