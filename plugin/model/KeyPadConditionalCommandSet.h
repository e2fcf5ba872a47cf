#pragma once
#include "plugin/model/ConditionalCommandItem.h"
#include "plugin/model/ConditionsBase.h"

#include <string>

class NewDataRef;

// The conditional commands of a Stream Deck key or dial press: the first item whose test holds
// runs.
class KeyPadConditionalCommandSet : public ConditionalSet<ConditionalCommandItem> {
  public:
    std::string getAddLabel() const override { return "Add Conditional Command"; }
    // A new item, selected: Always True in an empty set, else Equal "1"; both sets empty.
    void addPendingItem() override;
    void clear() { clearItems(); }

    // The first item whose Compare Value is empty or whose test passes; null when none does.
    ConditionalCommandItem* getActiveItem(NewDataRef* dataref);
};
