#include "plugin/base/LargeMemory.h"

#include <cstdint>
#include <sys/mman.h>

namespace {

bool isLarge(size_t bytes) {
    return bytes >= kLargePieceBytes;
}

size_t mappedSize(size_t bytes) {
    return (bytes + kLargePieceBytes - 1) / kLargePieceBytes * kLargePieceBytes;
}

// A mapping one step longer than asked, cut down to the aligned part: a huge page needs an aligned
// 2 MB of a mapping.
void* mapAligned(size_t size) {
    const size_t withSlack = size + kLargePieceBytes;
    void* mapped = ::mmap(nullptr, withSlack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kLargePieceBytes - 1) & ~(uintptr_t{kLargePieceBytes} - 1);
    const size_t before = aligned - start;
    const size_t after = withSlack - before - size;
    if (before > 0) {
        ::munmap(mapped, before);
    }
    if (after > 0) {
        ::munmap(reinterpret_cast<void*>(aligned + size), after);
    }
    return reinterpret_cast<void*>(aligned);
}

} // namespace

void* allocateLarge(size_t bytes) {
    if (!isLarge(bytes)) {
        return ::operator new(bytes);
    }
    if (bytes > SIZE_MAX - 2 * kLargePieceBytes) {
        throw std::bad_alloc();
    }
    const size_t size = mappedSize(bytes);
    void* memory = mapAligned(size);
#ifdef MADV_HUGEPAGE
    // Only advice: where huge pages are off, the pages are the usual ones.
    ::madvise(memory, size, MADV_HUGEPAGE);
#endif
    return memory;
}

void releaseLarge(void* memory, size_t bytes) noexcept {
    if (memory == nullptr) {
        return;
    }
    if (!isLarge(bytes)) {
        ::operator delete(memory);
        return;
    }
    ::munmap(memory, mappedSize(bytes));
}
