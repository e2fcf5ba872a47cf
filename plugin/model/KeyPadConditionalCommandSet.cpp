/*
 * Adds pending conditional command items and picks the item that should run for a dataref by
 * scanning the items in order.
 */
#include "plugin/model/KeyPadConditionalCommandSet.h"

void KeyPadConditionalCommandSet::addPendingItem() {
    if (addPending) {
        ConditionalCommandItem item;
        setNewItemTest(item.test, items.empty(), "1");
        appendSelected(std::move(item));
    }
    addPending = false;
}

ConditionalCommandItem* KeyPadConditionalCommandSet::getActiveItem(NewDataRef* dataref) {
    for (ConditionalCommandItem& item : items) {
        // An item with an empty Compare Value matches without evaluating its test, so any items
        // after it are never reached.
        if (!item.test.hasCompareValue() || item.test.evaluate(dataref)) {
            return &item;
        }
    }
    return nullptr;
}
