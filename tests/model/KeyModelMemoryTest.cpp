// Bytes held by the key model, counted by replacing the global allocation functions of this
// test program.
#include "plugin/model/KeyPadConfigurationManager.h"
#include "tests/model/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr long long kMegabyte = 1024 * 1024;
constexpr long long kGoal = 32 * kMegabyte;

TEST(KeyModelMemoryTest, AManagerWithOneEmptyConfigurationStaysUnder32Megabytes) {
    // Only the bytes allocated between the two reads are counted, so memory already held by the
    // test program is left out.
    const long long before = liveAllocatedBytes();
    auto* manager = new KeyPadConfigurationManager();
    const long long held = liveAllocatedBytes() - before;
    std::printf("manager with one empty configuration (8 units x 3 layers x 256 keys): %lld bytes (%.1f MB), "
                "%zu bytes per key\n",
                held, static_cast<double>(held) / kMegabyte, sizeof(KeyPadKey));

    // Makes the parts the manager can add later: the scratch unit, the fallback configuration
    // reached once the list is empty, and a configuration added back.
    manager->scratchUnit();
    manager->removeConfiguration(0);
    manager->getCurrentConfiguration(); // the fallback configuration
    manager->addConfiguration();
    const long long withSpares = liveAllocatedBytes() - before;
    std::printf(
        "one configuration with the scratch unit and the fallback configuration made: %lld bytes (%.1f MB)\n",
        withSpares, static_cast<double>(withSpares) / kMegabyte);
    delete manager;

    // Both totals must stay under the 32 MB goal.
    EXPECT_LT(held, kGoal);
    EXPECT_LT(withSpares, kGoal);
    // Up to 64 KiB may remain allocated after the delete.
    EXPECT_LE(liveAllocatedBytes(), before + 64 * 1024) << "destroying the manager frees what it held";
}

} // namespace
