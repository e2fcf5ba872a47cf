#include "plugin/base/PointerSet.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr size_t kFirstRoom = 1024;
}

size_t PointerSet::slotOf(const void* pointer) const {
    // Fibonacci hashing spreads aligned addresses over the whole table.
    const uint64_t mixed = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)) * 0x9E3779B97F4A7C15ULL;
    return static_cast<size_t>(mixed >> 32) & (slots.size() - 1);
}

bool PointerSet::contains(const void* pointer) const {
    if (pointer == nullptr || slots.empty()) {
        return false;
    }
    for (size_t slot = slotOf(pointer);; slot = (slot + 1) & (slots.size() - 1)) {
        if (slots[slot] == pointer) {
            return true;
        }
        if (slots[slot] == nullptr) {
            return false;
        }
    }
}

bool PointerSet::insert(const void* pointer) {
    if (pointer == nullptr) {
        return false;
    }
    if ((count + 1) * 2 > slots.size()) {
        rehash(std::max(kFirstRoom, slots.size() * 2));
    }
    for (size_t slot = slotOf(pointer);; slot = (slot + 1) & (slots.size() - 1)) {
        if (slots[slot] == pointer) {
            return false;
        }
        if (slots[slot] == nullptr) {
            slots[slot] = pointer;
            ++count;
            return true;
        }
    }
}

void PointerSet::reserve(size_t pointers) {
    size_t slotCount = std::max(kFirstRoom, slots.size());
    while (slotCount < pointers * 2) {
        slotCount *= 2;
    }
    if (slotCount > slots.size()) {
        rehash(slotCount);
    }
}

void PointerSet::rehash(size_t slotCount) {
    std::vector<const void*> held;
    held.reserve(count);
    std::copy_if(slots.begin(), slots.end(), std::back_inserter(held), [](const void* p) { return p != nullptr; });
    slots.assign(slotCount, nullptr);
    count = 0;
    for (const void* pointer : held) {
        insert(pointer);
    }
}

void PointerSet::clear() {
    std::fill(slots.begin(), slots.end(), nullptr);
    count = 0;
}
