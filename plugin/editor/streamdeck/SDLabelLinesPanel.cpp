#include "plugin/editor/streamdeck/SDEditWidget.h"

void SDEditWidget::drawKeyLabels(KeyPadKeyConditionalLines&, ExpressiveDataref&) {}

void SDEditWidget::drawLineList(KeyPadKeyConditionalLines&) {}

void SDEditWidget::drawLineSegments(LabelLine&) {}
