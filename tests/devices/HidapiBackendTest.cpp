#include "platform/piehid/InputReportReader.h"
#include "platform/piehid/PieHid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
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
    std::string cause;
    EXPECT_EQ(piehid::open(9999, cause), piehid::kFailed);
    EXPECT_FALSE(cause.empty());
    EXPECT_EQ(piehid::writeReport(9999, report), piehid::kFailed);
    piehid::shutdown(9999);
}

// A device that answers with a list of reads (a length each: a report of that many 0x5A bytes, 0
// for a time-out, below 0 for a failure, kUnplugged for a failure with its node gone); past the
// list it sets stop and times out.
constexpr int kUnplugged = -1000;

struct ScriptedDevice {
    std::vector<int> reads;
    size_t next = 0;
    std::atomic<bool>* stop = nullptr;
    bool stopWithTheLastRead = false;
    bool nodeGone = false;
};

int scriptedRead(void* context, uint8_t* buffer, size_t size, int) {
    auto& device = *static_cast<ScriptedDevice*>(context);
    if (device.next >= device.reads.size() ||
        (device.stopWithTheLastRead && device.next + 1 == device.reads.size())) {
        device.stop->store(true);
    }
    if (device.next >= device.reads.size()) {
        return 0;
    }
    const int length = device.reads[device.next++];
    if (length == kUnplugged) {
        device.nodeGone = true;
        return -1;
    }
    if (length > 0) {
        std::memset(buffer, 0x5A, std::min(size, static_cast<size_t>(length)));
    }
    return length;
}

bool scriptedNodePresent(void* context) {
    return !static_cast<ScriptedDevice*>(context)->nodeGone;
}

struct Heard {
    bool withReport;
    int32_t length;
    int32_t handle;
    std::vector<uint8_t> report;
};
std::vector<Heard> heard;

int32_t recordHeard(const uint8_t* report, int32_t length, int32_t handle) {
    heard.push_back(
        {report != nullptr, length, handle,
         report != nullptr ? std::vector<uint8_t>(report, report + length) : std::vector<uint8_t>()});
    return 1;
}

// n failed reads in a row, then the reads given.
std::vector<int> failuresThen(int n, std::vector<int> then) {
    std::vector<int> reads(static_cast<size_t>(n), -1);
    reads.insert(reads.end(), then.begin(), then.end());
    return reads;
}

// What a device's reader thread passes on: reports with a 0 report id in front (when the device
// numbers none), time-outs not at all, a read that fails now and then (a signal interrupting its
// wait) not at all, and a device gone (its node removed, or its reads failing for about a second)
// once, after which it reads no more; a failure while the device is being shut down is no news.
TEST(HidapiBackendTest, TheReaderRetriesAFailedReadAndReportsAGoneDeviceOnce) {
    const int gone = piehid::kFailedReadsOfAGoneDevice;
    const struct {
        const char* what;
        std::vector<int> reads;
        bool numbered;
        bool stopWithTheLastRead;
        std::vector<int32_t> lengths; // heard, kReadFailed for the device gone
        size_t readsMade;
    } cases[] = {
        {"an interrupted read between reports", {3, 0, -1, 4}, false, false, {4, 5}, 4},
        {"failures until just before a second", failuresThen(gone - 1, {2, -1, 4}), false, false, {3, 5},
         static_cast<size_t>(gone) + 2},
        {"failures for about a second", failuresThen(gone, {4}), false, false, {piehid::kReadFailed},
         static_cast<size_t>(gone)},
        {"the node gone", {3, kUnplugged, 4}, false, false, {4, piehid::kReadFailed}, 2},
        {"numbered reports keep their id byte", {3, kUnplugged}, true, false, {3, piehid::kReadFailed}, 2},
        {"the node gone at the first read", {kUnplugged}, false, false, {piehid::kReadFailed}, 1},
        {"a failure while shutting down", {2, -1}, false, true, {3}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        std::atomic<bool> stop{false};
        ScriptedDevice device{c.reads, 0, &stop, c.stopWithTheLastRead};
        piehid::InputReportSource source;
        source.read = scriptedRead;
        source.device = &device;
        source.numberedReports = c.numbered;
        source.nodePresent = scriptedNodePresent;
        source.failedReadPauseMs = 0;
        const std::atomic<piehid::DataCallback> callback{recordHeard};
        piehid::readInputReports(source, 7, stop, callback);
        std::vector<int32_t> lengths;
        for (const Heard& h : heard) {
            lengths.push_back(h.length);
            EXPECT_EQ(h.handle, 7);
            EXPECT_EQ(h.withReport, h.length != piehid::kReadFailed);
        }
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(device.next, c.readsMade) << "no read after the device is gone";
        if (!heard.empty() && heard[0].withReport) {
            EXPECT_EQ(heard[0].report[0], c.numbered ? 0x5A : 0x00);
            EXPECT_EQ(heard[0].report.back(), 0x5A);
        }
    }
}

} // namespace
