#include "plugin/editor/common/KeyPadUtilities.h"

void KeyPadUtilities::drawFormulaEditor(Formula& formula) {
    (void)formula;
}

void KeyPadUtilities::drawFormulaView() {}
