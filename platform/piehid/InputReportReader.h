#pragma once
#include "platform/piehid/PieHid.h"

#include <atomic>
#include <cstddef>

namespace piehid {

// A failed read is tried again this long after; this many failures in a row, about a second, and
// the device counts as gone.
constexpr int kFailedReadPauseMs = 50;
constexpr int kFailedReadsOfAGoneDevice = 20;

// Where a device's input reports come from: read fills the buffer with one report and answers its
// length, 0 when none came within the time-out, below 0 when the read failed (also when a signal
// interrupted its wait). nodePresent answers whether the device's node is still there (null:
// always).
struct InputReportSource {
    int (*read)(void* device, uint8_t* buffer, size_t size, int timeoutMs) = nullptr;
    void* device = nullptr;
    bool numberedReports = false; // else a 0 report id byte is put in front of each report
    bool (*nodePresent)(void* device) = nullptr;
    int failedReadPauseMs = kFailedReadPauseMs;
};

// A device's reader thread: passes each report to the callback until stop is set, or until the
// device is gone (its node removed, or its reads failing for about a second), which the callback
// hears once as kReadFailed. A read that fails now and then is tried again.
void readInputReports(const InputReportSource& source, int32_t handle, const std::atomic<bool>& stop,
                      const std::atomic<DataCallback>& callback);

} // namespace piehid
