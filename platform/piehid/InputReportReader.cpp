#include "platform/piehid/InputReportReader.h"

namespace piehid {
namespace {

constexpr int kReadTimeoutMs = 100;
constexpr size_t kReadBufferSize = 256;

} // namespace

void readInputReports(const InputReportSource& source, int32_t handle, const std::atomic<bool>& stop,
                      const std::atomic<DataCallback>& callback) {
    uint8_t buffer[kReadBufferSize] = {};
    const size_t offset = source.numberedReports ? 0 : 1;
    while (!stop.load()) {
        const int length =
            source.read(source.device, buffer + offset, sizeof buffer - offset, kReadTimeoutMs);
        const DataCallback receiver = callback.load();
        if (length < 0) {
            // A pulled cable: the plugin hears of it, as it would of a report; a device being shut
            // down is no news.
            if (receiver != nullptr && !stop.load()) {
                receiver(nullptr, kReadFailed, handle);
            }
            return;
        }
        if (length > 0 && receiver != nullptr) {
            receiver(buffer, static_cast<int32_t>(static_cast<size_t>(length) + offset), handle);
        }
    }
}

} // namespace piehid
