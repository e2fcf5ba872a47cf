#pragma once
#include "plugin/model/CommandSet.h"
#include "plugin/model/LogicTest.h"

// One conditional command of a Stream Deck key or encoder: its test and the short and long
// press sets. Presses on the active-press list point at the item: a move takes them along, and
// before the item is overwritten or destroyed their due releases run and they leave the list.
class ConditionalCommandItem {
  public:
    ConditionalCommandItem() = default;
    ConditionalCommandItem(const ConditionalCommandItem& other) = default;
    ConditionalCommandItem& operator=(const ConditionalCommandItem& other);
    ConditionalCommandItem(ConditionalCommandItem&& other) noexcept;
    ConditionalCommandItem& operator=(ConditionalCommandItem&& other) noexcept;
    ~ConditionalCommandItem();

    LogicTest test;
    CommandSet commandSet;
    CommandSet longPressCommandSet;
    // "Enable Long Press": a press waits for the long-press delay and may run the long set.
    bool hasLongPress = false;
    // The editor may offer "Enable Long Press" for this item.
    bool longPressOffered = false;

  private:
    void copyFields(const ConditionalCommandItem& other);
    void moveFields(ConditionalCommandItem&& other);
};
