#include "plugin/editor/EditorOpeners.h"

#include "plugin/base/Logging.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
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
    logMessage("[WARNING] The Stream Deck configuration editor is not available in this version");
}

void showXTouchEditor() {
    logMessage("[WARNING] The X-Touch Mini configuration editor is not available in this version");
}

bool isAnyEditorShown() {
    return KeyPadKeyEditWidget::exists() && KeyPadKeyEditWidget::getInstance()->IsShown();
}
