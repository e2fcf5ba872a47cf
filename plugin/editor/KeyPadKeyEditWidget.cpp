#include "plugin/editor/KeyPadKeyEditWidget.h"

#include "plugin/config/KeypadCrossReference.h"

namespace {
KeyPadKeyEditWidget*& instance() {
    static KeyPadKeyEditWidget* editor = nullptr;
    return editor;
}
} // namespace

KeyPadKeyEditWidget::KeyPadKeyEditWidget() {
    instance() = this;
}

KeyPadKeyEditWidget::~KeyPadKeyEditWidget() {
    if (instance() == this) {
        instance() = nullptr;
    }
}

KeyPadKeyEditWidget* KeyPadKeyEditWidget::getInstance() {
    if (instance() == nullptr) {
        new KeyPadKeyEditWidget();
    }
    return instance();
}

bool KeyPadKeyEditWidget::exists() {
    return instance() != nullptr;
}

void KeyPadKeyEditWidget::destroyInstance() {
    delete instance();
}

void KeyPadKeyEditWidget::selectActiveKey(int, int) {}

void KeyPadKeyEditWidget::generateCrossReference() {
    generateKeypadCrossReference();
}
