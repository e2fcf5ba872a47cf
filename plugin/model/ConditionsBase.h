#pragma once
#include <string>
#include <utility>
#include <vector>

// An ordered list of alternatives, each guarded by a logic test; item 0 is tried first by every
// lookup. The editors add, remove and reorder items through the four virtual operations.
class ConditionsBase {
  public:
    virtual ~ConditionsBase() = default;

    // Exchanges two items; nothing when either index is out of range. The selection stays.
    virtual void swapItems(int a, int b) = 0;
    // Removes item i (later items move up) and keeps the selection inside the list; nothing
    // when i is out of range. Returns the selected index.
    virtual int removeItem(int i) = 0;
    // The caption of the editor's add button.
    virtual std::string getAddLabel() const = 0;
    // Appends the set's new item when an add is pending; clears the pending flag.
    virtual void addPendingItem() = 0;
    virtual int itemCount() const = 0;

    int selectedIndex = 0; // the item the editor shows; lookups never read it
    bool addPending = false;

  protected:
    ConditionsBase() = default;
    ConditionsBase(const ConditionsBase&) = default;
    ConditionsBase& operator=(const ConditionsBase&) = default;
    ConditionsBase(ConditionsBase&&) noexcept = default;
    ConditionsBase& operator=(ConditionsBase&&) noexcept = default;
};

// The list part shared by every set.
template <class Item> class ConditionalSet : public ConditionsBase {
  public:
    void swapItems(int a, int b) override {
        if (isIndex(a) && isIndex(b) && a != b) {
            std::swap(items[static_cast<std::size_t>(a)], items[static_cast<std::size_t>(b)]);
        }
    }

    int removeItem(int i) override {
        if (!isIndex(i)) {
            return selectedIndex;
        }
        items.erase(items.begin() + i);
        if (selectedIndex >= itemCount()) {
            selectedIndex = items.empty() ? 0 : itemCount() - 1;
        }
        return selectedIndex;
    }

    int itemCount() const override { return static_cast<int>(items.size()); }
    bool isIndex(int i) const { return i >= 0 && i < itemCount(); }

    std::vector<Item> items;

  protected:
    void clearItems() {
        items.clear();
        selectedIndex = 0;
        addPending = false;
    }

    // The first item of an empty set passes always; later ones test for "1".
    template <class Test> static void setNewItemTest(Test& test, bool first, const char* laterCompare) {
        test.reset();
        test.type = first ? Test::kAlwaysTrue : Test::kEqual;
        if (!first) {
            test.setCompareValue(laterCompare);
        }
    }

    void appendSelected(Item item) {
        items.push_back(std::move(item));
        selectedIndex = itemCount() - 1;
    }
};
