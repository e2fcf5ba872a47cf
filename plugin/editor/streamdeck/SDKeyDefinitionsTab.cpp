#include "plugin/editor/streamdeck/SDEditWidget.h"

void SDEditWidget::drawKeyDefinitions() {}

void SDEditWidget::drawDatarefTab(bool, NewDataRef&) {}

void SDEditWidget::drawConditionalCommands(KeyPadConditionalCommandSet&, ExpressiveDataref&) {}

void SDEditWidget::drawBackgroundImages(KeyPadColorSet&, ExpressiveDataref&) {}

void SDEditWidget::drawKeyTest(SDKeyDefinition&) {}

void SDEditWidget::endKeyTest() {}
