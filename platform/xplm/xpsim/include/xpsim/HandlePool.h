#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace xpsim {

// Objects whose addresses are handles given to plugins, living as long as the pool. A handle is
// told from any other pointer by address alone, never read through: objects sit in blocks, and
// a handle must fall on an object's start inside a block. X-Plane uses its handles as pointers
// without a look-up, so the check stays a search over the few block addresses rather than a
// hash probe that misses the cache on every call.
template <typename T> class HandlePool {
  public:
    T& create() {
        if (blocks_.empty() || usedInLast_ == kBlockSize) {
            addBlock();
        }
        return blocks_.back()[usedInLast_++];
    }

    T* fromHandle(const void* handle) const {
        const auto address = reinterpret_cast<std::uintptr_t>(handle);
        auto after = std::upper_bound(starts_.begin(), starts_.end(), std::make_pair(address, SIZE_MAX));
        if (handle == nullptr || after == starts_.begin()) {
            return nullptr;
        }
        const auto& [start, block] = *--after;
        const std::uintptr_t offset = address - start;
        const size_t slot = offset / sizeof(T);
        const size_t used = block + 1 == blocks_.size() ? usedInLast_ : kBlockSize;
        if (offset % sizeof(T) != 0 || slot >= used) {
            return nullptr;
        }
        return &blocks_[block][slot];
    }

  private:
    static constexpr size_t kBlockSize = 1024;

    void addBlock() {
        blocks_.push_back(std::make_unique<T[]>(kBlockSize));
        const auto start = reinterpret_cast<std::uintptr_t>(blocks_.back().get());
        const auto entry = std::make_pair(start, blocks_.size() - 1);
        starts_.insert(std::upper_bound(starts_.begin(), starts_.end(), entry), entry);
        usedInLast_ = 0;
    }

    std::vector<std::unique_ptr<T[]>> blocks_;                // in creation order
    std::vector<std::pair<std::uintptr_t, size_t>> starts_; // block start -> block, by address
    size_t usedInLast_ = 0;
};

} // namespace xpsim
