/*
 * Opens, hides and queries the keypad, Stream Deck and X-Touch Mini editor windows for the menu
 * and commands, each through its class's singleton. Show functions create a window when needed and
 * show it if hidden. Toggles hide only a window that already exists and is shown; in every other
 * case they take the show path. Calls that change a window hold an ImGuiContextScope while they
 * run.
 */
#include "plugin/editor/EditorOpeners.h"

#include "plugin/base/Logging.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/editor/streamdeck/SDEditWidget.h"
#include "plugin/editor/xtouch/XTouchWidget.h"
#include "plugin/ui/ImGuiContextScope.h"

void showConfigurationEditor() {
    const ImGuiContextScope keepContext;
    KeyPadKeyEditWidget* editor = KeyPadKeyEditWidget::getInstance();
    // The configuration may have changed while the editor was hidden.
    editor->rebuildColorPalette(true);
    if (!editor->IsShown()) {
        editor->SetShown(true);
    }
}

void showStreamDeckEditor() {
    const ImGuiContextScope keepContext;
    SDEditWidget* editor = SDEditWidget::getInstance();
    if (!editor->IsShown()) {
        editor->SetShown(true);
    }
}

void toggleStreamDeckEditor() {
    // exists() is checked first so that asking whether the editor is shown never creates a window
    // just to answer no.
    if (SDEditWidget::exists() && SDEditWidget::getInstance()->IsShown()) {
        const ImGuiContextScope keepContext;
        SDEditWidget::getInstance()->SetShown(false);
    } else {
        showStreamDeckEditor();
    }
}

bool isStreamDeckEditorShown() {
    return SDEditWidget::exists() && SDEditWidget::getInstance()->IsShown();
}

void showXTouchEditor() {
    const ImGuiContextScope keepContext;
    XTouchWidget* editor = XTouchWidget::getInstance();
    if (!editor->IsShown()) {
        editor->SetShown(true);
    }
}

void toggleXTouchEditor() {
    if (XTouchWidget::exists() && XTouchWidget::getInstance()->IsShown()) {
        const ImGuiContextScope keepContext;
        XTouchWidget::getInstance()->SetShown(false);
    } else {
        showXTouchEditor();
    }
}

void closeXTouchEditorForRestart() {
    const ImGuiContextScope keepContext;
    XTouchWidget::closeAndDestroy();
}

bool isXTouchEditorOpen() {
    // Counts live instances instead of checking whether one is shown, so a hidden editor that
    // still exists counts as open.
    return XTouchWidget::instanceCount() > 0;
}

bool isAnyEditorShown() {
    if (KeyPadKeyEditWidget::exists()) {
        return KeyPadKeyEditWidget::getInstance()->IsShown();
    }
    return isStreamDeckEditorShown();
}

bool isEditorOpen() {
    return isXTouchEditorOpen() || isAnyEditorShown();
}

void closeEditorFileDialogs() {
    const ImGuiContextScope keepContext;
    // Only editors that already exist are touched, so closing dialogs never creates a window.
    if (KeyPadKeyEditWidget::exists()) {
        KeyPadKeyEditWidget::getInstance()->closeFileDialogs();
    }
    if (SDEditWidget::exists()) {
        SDEditWidget::getInstance()->closeFileDialogs();
    }
    if (XTouchWidget::exists()) {
        XTouchWidget::getInstance()->closeFileDialogs();
    }
}
