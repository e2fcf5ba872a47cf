#include "plugin/editor/streamdeck/SDEditWidget.h"

void SDEditWidget::drawEncoderDefinitions() {}

void SDEditWidget::drawDialRotation(SDEncoder&) {}

void SDEditWidget::drawEncoderDataref(SDEncoder&) {}

void SDEditWidget::drawTouchTap(SDKeyDefinition&) {}

void SDEditWidget::drawConditionalLayouts(SDConditionalLayouts&, ExpressiveDataref&) {}

void SDEditWidget::drawLayoutEditor(SDLayoutItem&) {}

void SDEditWidget::drawEncoderTest(SDMultiEncoder&) {}

void SDEditWidget::endEncoderTests() {}
