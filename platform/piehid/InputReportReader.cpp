#include "platform/piehid/InputReportReader.h"

#include <chrono>
#include <thread>

namespace piehid {
namespace {

constexpr int kReadTimeoutMs = 100;
constexpr size_t kReadBufferSize = 256;

// After a failed read: whether the device is gone for good. A wait interrupted by a signal, which
// any handler in the host process can cause, fails one read and no more.
bool deviceGone(const InputReportSource& source, int failuresInARow) {
    if (source.nodePresent != nullptr && !source.nodePresent(source.device)) {
        return true;
    }
    return failuresInARow >= kFailedReadsOfAGoneDevice;
}

} // namespace

void readInputReports(const InputReportSource& source, int32_t handle, const std::atomic<bool>& stop,
                      const std::atomic<DataCallback>& callback) {
    uint8_t buffer[kReadBufferSize] = {};
    const size_t offset = source.numberedReports ? 0 : 1;
    int failuresInARow = 0;
    while (!stop.load()) {
        const int length =
            source.read(source.device, buffer + offset, sizeof buffer - offset, kReadTimeoutMs);
        const DataCallback receiver = callback.load();
        if (length < 0) {
            if (!deviceGone(source, ++failuresInARow)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(source.failedReadPauseMs));
                continue;
            }
            // A pulled cable: the plugin hears of it, as it would of a report; a device being shut
            // down is no news.
            if (receiver != nullptr && !stop.load()) {
                receiver(nullptr, kReadFailed, handle);
            }
            return;
        }
        failuresInARow = 0;
        if (length > 0 && receiver != nullptr) {
            receiver(buffer, static_cast<int32_t>(static_cast<size_t>(length) + offset), handle);
        }
    }
}

} // namespace piehid
