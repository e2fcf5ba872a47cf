/*
 * Keeps each layout's UUID in step with its text, adds the pending item, and picks a dial's active
 * layout by the items' tests.
 */
#include "plugin/streamdeck/SDConditionalLayouts.h"

#include "common/Md5.h"

void SDLayoutItem::updateUuid() {
    uuid = layoutText.empty() ? std::string() : md5Hex(layoutText);
}

void SDConditionalLayouts::addPendingItem() {
    if (addPending) {
        SDLayoutItem item;
        setNewItemTest(item.logicTest, items.empty(), "1");
        appendSelected(std::move(item));
    }
    addPending = false;
}

void SDConditionalLayouts::clear() {
    defaultItem = SDLayoutItem();
    clearItems();
}

SDLayoutItem& SDConditionalLayouts::getActiveLayout(ExpressiveDataref& logic) {
    const bool logicValid = logic.isValid();
    for (SDLayoutItem& item : items) {
        // An item with an empty compare value is chosen unconditionally, so any items after it are
        // never reached.
        if (!logicValid || item.logicTest.getCompareValue().empty() || item.logicTest.evaluate(&logic)) {
            return item;
        }
    }
    return defaultItem;
}
