#include "plugin/editor/KeyPadKeyEditWidget.h"

void KeyPadKeyEditWidget::drawColorSet(KeyPadColorSet& colors, ExpressiveDataref& logicDataref) {
    (void)colors;
    (void)logicDataref;
}

void KeyPadKeyEditWidget::drawSegmentColors(LabelSegment& segment) {
    (void)segment;
}

void KeyPadKeyEditWidget::drawColorPalette() {}

void KeyPadKeyEditWidget::rebuildColorPalette(bool force) {
    (void)force;
}

void KeyPadKeyEditWidget::replaceSelectedColors() {}
