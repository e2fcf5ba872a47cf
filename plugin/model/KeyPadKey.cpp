/*
 * Judges whether a key holds anything, in two ways that differ: hasContent asks whether the
 * datarefs are valid, while updateDefinedFlag asks whether their names are set or a logic
 * expression is in use.
 */
#include "plugin/model/KeyPadKey.h"

namespace {

bool hasLogicExpression(const ExpressiveDataref& dataref) {
    // An expression counts only when it is enabled and the dataref also reports itself valid.
    return dataref.UseExpression && dataref.isValid();
}

} // namespace

bool KeyPadKey::hasConditionalItems() const {
    return !keyColors.items.empty() || !fontColors.items.empty() || !conditionalLabels.items.empty();
}

bool KeyPadKey::hasContent() const {
    return !Name.empty() || hasConditionalItems() || !defaultCommandSet.empty() || !trueCommandSet.empty() ||
           logicDataref.isValid() || numericDataref.isValid();
}

void KeyPadKey::updateDefinedFlag() {
    defined = !Name.empty() || !logicDataref.getName().empty() || hasLogicExpression(logicDataref) ||
              !numericDataref.getName().empty() || !defaultCommandSet.empty() || !trueCommandSet.empty() ||
              hasConditionalItems();
}
