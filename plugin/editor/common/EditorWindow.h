#pragma once
#include "plugin/editor/common/KeyPadUtilities.h"
#include "plugin/ui/ImGuiContextScope.h"
#include "plugin/ui/QntImWindow.h"

#include <string>
#include <vector>

// The window shell the keypad, Stream Deck and X-Touch Mini editors share: their three fonts, the
// open page drawn as the whole window, the Activity check box, Revert and Save, the confirmation
// popups, the wait for a file dialog and the unsaved-change warning of a close.
class EditorWindow : public QntImWindow, public KeyPadUtilities {
  public:
    // Before the document the window shows is loaded, reverted, appended to, cleared or switched:
    // the pages that point into it close, and the field being typed in lets go, so that it cannot
    // write its old text into the new document.
    void releaseDocument();

  protected:
    EditorWindow(int left, int top, int right, int bottom, XPLMWindowDecoration decoration,
                 const std::string& title, bool menuBar);

    // Roboto as the default font, the icon font and DejaVu Sans Mono, all at 14 pixels, in one atlas
    // the editors share.
    std::shared_ptr<SharedFontAtlas> SharedFonts() override;
    void ConfigureContext() override;

    // The formula or data-source page drawn as the whole window; false when none is open.
    bool drawOpenPage();
    // The yellow "Waiting for File Selection...." shown instead of the window while a file
    // dialog is open.
    static void drawWaitingForFile();
    // "Activity" on the ACTIVITY setting, written at once, followed by its help.
    static void drawActivityCheckbox(const char* help);
    // A "Revert" button with its help; true when clicked.
    static bool drawRevertButton(const char* label);
    // How far left of the next item a Revert button and its help must start to end before it.
    static float revertButtonSpan();
    // A modal popup sized to its text, with "No" and "Yes"; true on "Yes".
    static bool confirmedInPopup(const char* name, const char* warning);
    // "Confirm Revert": true on "Yes".
    static bool confirmedRevert();
    // One "Warning" box per unsaved document the close leaves behind.
    static void warnOfUnsavedChanges(const std::vector<std::string>& warnings);

  private:
    bool hasMenuBar;
};

// A new editor of that size, placed where new windows go and centred on X-Plane's main monitor,
// with its own ImGui context; the caller's context stays current.
template <class Editor, class... Arguments>
Editor* newEditorWindow(int width, int height, Arguments... arguments) {
    const ImGuiContextScope keepContext;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    QntImWindow::NewWindowRect(width, height, left, top, right, bottom);
    auto* editor = new Editor(left, top, right, bottom, arguments...);
    editor->InitContext();
    editor->CenterOnMainMonitor();
    return editor;
}
