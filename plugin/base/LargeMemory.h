#pragma once
#include <cstddef>
#include <new>
#include <vector>

// Memory for long lists that a single moment fills: the catalog's first build touches some thirty
// megabytes at once, and taken page by page each first touch is a fault of its own (thousands, and
// on a virtual machine tens of microseconds each). Pieces of 2 MB or more are mapped in 2 MB steps,
// aligned, and offered to the system for huge pages, so one fault serves 2 MB; smaller pieces come
// from the usual heap.

constexpr size_t kLargePieceBytes = size_t{2} << 20;

// Room for bytes; throws std::bad_alloc when the system has none. Freed only by releaseLarge with
// the same size.
void* allocateLarge(size_t bytes);
void releaseLarge(void* memory, size_t bytes) noexcept;

template <typename T> struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <typename U> LargeAllocator(const LargeAllocator<U>&) noexcept {}

    T* allocate(size_t count) {
        if (count > static_cast<size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(allocateLarge(count * sizeof(T)));
    }
    void deallocate(T* memory, size_t count) noexcept { releaseLarge(memory, count * sizeof(T)); }

    template <typename U> bool operator==(const LargeAllocator<U>&) const noexcept { return true; }
    template <typename U> bool operator!=(const LargeAllocator<U>&) const noexcept { return false; }
};

template <typename T> using LargeVector = std::vector<T, LargeAllocator<T>>;
