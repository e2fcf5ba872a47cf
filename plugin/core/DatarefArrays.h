#pragma once
#include <algorithm>

// X-Plane's convention for array and byte accessors, whatever offset and count another plugin
// passes: no buffer asks the size; otherwise at most count items from offset, bounded by the
// array, and 0 when the offset lies outside it.

inline int itemsInRange(int size, int offset, int count) {
    if (offset < 0 || offset >= size || count < 1) {
        return 0;
    }
    return std::min(size - offset, count);
}

template <typename T> int readDatarefArray(const T* source, int size, T* values, int offset, int count) {
    if (values == nullptr) {
        return size;
    }
    const int n = itemsInRange(size, offset, count);
    if (n > 0) {
        std::copy(source + offset, source + offset + n, values);
    }
    return n;
}

// Returns how many items were stored.
template <typename T> int writeDatarefArray(T* target, int size, const T* values, int offset, int count) {
    if (values == nullptr) {
        return 0;
    }
    const int n = itemsInRange(size, offset, count);
    if (n > 0) {
        std::copy(values, values + n, target + offset);
    }
    return n;
}
