#include "plugin/editor/KeyPadKeyEditWidget.h"

void KeyPadKeyEditWidget::drawKeyLabels(KeyPadKeyConditionalLines& labels, KeyPadKey& key) {
    (void)labels;
    (void)key;
}
