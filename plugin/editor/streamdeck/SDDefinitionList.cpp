#include "plugin/editor/streamdeck/SDEditWidget.h"

void SDEditWidget::drawDefinitionList() {}

void SDEditWidget::drawSelectedAppend() {}
