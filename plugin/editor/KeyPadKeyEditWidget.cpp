#include "plugin/editor/KeyPadKeyEditWidget.h"

#include "plugin/config/KeypadCrossReference.h"

namespace {
KeyPadKeyEditWidget*& editWidgetInstance() {
    static KeyPadKeyEditWidget* editor = nullptr;
    return editor;
}
} // namespace

KeyPadKeyEditWidget::KeyPadKeyEditWidget() {
    editWidgetInstance() = this;
}

KeyPadKeyEditWidget::~KeyPadKeyEditWidget() {
    if (editWidgetInstance() == this) {
        editWidgetInstance() = nullptr;
    }
}

KeyPadKeyEditWidget* KeyPadKeyEditWidget::getInstance() {
    if (editWidgetInstance() == nullptr) {
        new KeyPadKeyEditWidget();
    }
    return editWidgetInstance();
}

bool KeyPadKeyEditWidget::exists() {
    return editWidgetInstance() != nullptr;
}

void KeyPadKeyEditWidget::destroyInstance() {
    delete editWidgetInstance();
}

void KeyPadKeyEditWidget::selectActiveKey(int, int) {}

void KeyPadKeyEditWidget::generateCrossReference() {
    generateKeypadCrossReference();
}
