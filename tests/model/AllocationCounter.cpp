/*
 * Replaces the global operator new and delete forms to keep a running count of bytes held, which
 * liveAllocatedBytes reads. Each block adds its malloc_usable_size when allocated and subtracts
 * the same figure when freed, so both sides use the same measure.
 */
#include "tests/model/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<long long> liveBytes{0};

void* allocate(std::size_t size) {
    // A request for zero bytes still gets a block of its own.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    liveBytes += static_cast<long long>(malloc_usable_size(block));
    return block;
}

void release(void* block) {
    if (block != nullptr) {
        liveBytes -= static_cast<long long>(malloc_usable_size(block));
        std::free(block);
    }
}

} // namespace

long long liveAllocatedBytes() {
    return liveBytes;
}

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    release(block);
}
void operator delete[](void* block) noexcept {
    release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    release(block);
}
