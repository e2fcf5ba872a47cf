#include "plugin/editor/streamdeck/SDEditWidget.h"

void SDEditWidget::generateCrossReference() {}
