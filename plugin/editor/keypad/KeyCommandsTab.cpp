#include "plugin/editor/KeyPadKeyEditWidget.h"

void KeyPadKeyEditWidget::drawKeyCommands(KeyPadKey& key) {
    (void)key;
}
