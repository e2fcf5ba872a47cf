#pragma once
#include "plugin/base/LargeMemory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Which pointers were seen, for telling repeats in long lists: open addressing in one array, with
// no allocation per pointer. Null is never held. clear() keeps the room for the next fill.
class PointerSet {
  public:
    // True when the pointer was not held before (and now is); false for null.
    bool insert(const void* pointer);
    bool contains(const void* pointer) const;
    size_t size() const { return count; }
    // Room for that many pointers in all, so filling up to it moves nothing.
    void reserve(size_t pointers);
    void clear();

  private:
    size_t slotOf(const void* pointer) const;
    void rehash(size_t slotCount);

    LargeVector<const void*> slots; // a power of two of them, at most half used
    size_t count = 0;
};
