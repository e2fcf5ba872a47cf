#include "plugin/editor/KeyPadKeyEditWidget.h"

void KeyPadKeyEditWidget::drawKeyDataref(KeyPadKey& key, bool numeric) {
    (void)key;
    (void)numeric;
}
