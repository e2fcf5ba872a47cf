#pragma once
#include "platform/piehid/PieHid.h"

#include <atomic>
#include <cstddef>

namespace piehid {

// Where a device's input reports come from: read fills the buffer with one report and answers its
// length, 0 when none came within the time-out, below 0 when the device is gone.
struct InputReportSource {
    int (*read)(void* device, uint8_t* buffer, size_t size, int timeoutMs) = nullptr;
    void* device = nullptr;
    bool numberedReports = false; // else a 0 report id byte is put in front of each report
};

// A device's reader thread: passes each report to the callback until stop is set, or until a read
// fails, which the callback hears once as kReadFailed.
void readInputReports(const InputReportSource& source, int32_t handle, const std::atomic<bool>& stop,
                      const std::atomic<DataCallback>& callback);

} // namespace piehid
