#include "platform/piehid/PieHid.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Without a host's simulated keypads the real backend serves; on a machine without keypads (or
// without the hidraw library) enumerate finds none, and calls on unknown handles do nothing.
TEST(HidapiBackendTest, WithoutSimulatedKeypadsTheRealBackendServesSafely) {
    EXPECT_STREQ(piehid::backendName(), "hidapi");
    std::vector<XKeysDeviceInfo> records(piehid::kMaxDevices);
    int32_t count = -1;
    const int32_t result = piehid::enumerate(piehid::kVendorId, records.data(), &count);
    EXPECT_TRUE(result == piehid::kSuccess || result == piehid::kNoLibrary);
    EXPECT_GE(count, 0);
    EXPECT_LE(count, piehid::kMaxDevices);
    const uint8_t report[piehid::kOutputReportSize] = {};
    piehid::open(9999);
    EXPECT_EQ(piehid::writeReport(9999, report), piehid::kFailed);
    piehid::shutdown(9999);
}

} // namespace
