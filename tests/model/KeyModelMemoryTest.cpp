// Bytes held by the key model, counted by replacing the global allocation functions of this
// test program.
#include "plugin/model/KeyPadConfigurationManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<long long> liveBytes{0};

void* allocate(std::size_t size) {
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

namespace {

constexpr long long kMegabyte = 1024 * 1024;
constexpr long long kGoal = 32 * kMegabyte;

TEST(KeyModelMemoryTest, AManagerWithOneEmptyConfigurationStaysUnder32Megabytes) {
    const long long before = liveBytes;
    auto* manager = new KeyPadConfigurationManager();
    const long long held = liveBytes - before;
    std::printf("manager with one empty configuration (8 units x 3 layers x 256 keys): %lld bytes (%.1f MB), "
                "%zu bytes per key\n",
                held, static_cast<double>(held) / kMegabyte, sizeof(KeyPadKey));

    manager->scratchUnit();
    manager->removeConfiguration(0);
    manager->getCurrentConfiguration(); // the fallback configuration
    manager->addConfiguration();
    const long long withSpares = liveBytes - before;
    std::printf(
        "one configuration with the scratch unit and the fallback configuration made: %lld bytes (%.1f MB)\n",
        withSpares, static_cast<double>(withSpares) / kMegabyte);
    delete manager;

    EXPECT_LT(held, kGoal);
    EXPECT_LT(withSpares, kGoal);
    EXPECT_LE(liveBytes, before + 64 * 1024) << "destroying the manager frees what it held";
}

} // namespace
