#include "plugin/editor/EditorOpeners.h"

#include "plugin/base/Logging.h"

void showConfigurationEditor() {
    logMessage("[WARNING] The Tovenal configuration editor is not available in this version");
}

void showStreamDeckEditor() {
    logMessage("[WARNING] The Stream Deck configuration editor is not available in this version");
}

void showXTouchEditor() {
    logMessage("[WARNING] The X-Touch Mini configuration editor is not available in this version");
}
