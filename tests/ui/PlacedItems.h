#pragma once
#include "plugin/ui/ItemProbe.h"

#include <vector>

// Every item placed while it is installed.
class PlacedItems : public ItemCollector {
  public:
    PlacedItems() { setItemCollector(this); }
    ~PlacedItems() override { setItemCollector(nullptr); }
    PlacedItems(const PlacedItems&) = delete;
    PlacedItems& operator=(const PlacedItems&) = delete;

    void itemPlaced(const PlacedItem& item) override { items.push_back(item); }

    std::vector<PlacedItem> items;
};
