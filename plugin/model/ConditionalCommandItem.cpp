/*
 * Keeps pending presses tied to the right item while items are copied, moved and destroyed.
 * Presses on an item are finished before its fields are overwritten or it dies, and a move points
 * the source's presses at the new address.
 */
#include "plugin/model/ConditionalCommandItem.h"

#include "plugin/model/PendingPress.h"

ConditionalCommandItem& ConditionalCommandItem::operator=(const ConditionalCommandItem& other) {
    if (this != &other) {
        // Presses on the old contents end before those contents are replaced; the destructor
        // passes true instead of false.
        finishPressesOfItem(this, false);
        copyFields(other);
    }
    return *this;
}

ConditionalCommandItem::ConditionalCommandItem(ConditionalCommandItem&& other) noexcept {
    moveFields(std::move(other));
    // Fields move first, then the presses follow the item to its new address.
    retargetPressesOfItem(&other, this);
}

ConditionalCommandItem& ConditionalCommandItem::operator=(ConditionalCommandItem&& other) noexcept {
    if (this != &other) {
        finishPressesOfItem(this, false);
        moveFields(std::move(other));
        retargetPressesOfItem(&other, this);
    }
    return *this;
}

ConditionalCommandItem::~ConditionalCommandItem() {
    finishPressesOfItem(this, true);
}

void ConditionalCommandItem::copyFields(const ConditionalCommandItem& other) {
    test = other.test;
    commandSet = other.commandSet;
    longPressCommandSet = other.longPressCommandSet;
    hasLongPress = other.hasLongPress;
    longPressOffered = other.longPressOffered;
}

void ConditionalCommandItem::moveFields(ConditionalCommandItem&& other) {
    test = std::move(other.test);
    commandSet = std::move(other.commandSet);
    longPressCommandSet = std::move(other.longPressCommandSet);
    hasLongPress = other.hasLongPress;
    longPressOffered = other.longPressOffered;
}
