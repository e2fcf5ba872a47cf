#include "platform/piehid/PieHid.h"

#include "platform/piehid/HidapiBackend.h"

// Weak: resolved from the host process when it offers simulated keypads, null otherwise.
extern "C" const piehid::Backend* tovenalHostPieHid() __attribute__((weak));

namespace piehid {
namespace {

const Backend& chooseBackend() {
    if (tovenalHostPieHid != nullptr) {
        if (const Backend* simulated = tovenalHostPieHid()) {
            return *simulated;
        }
    }
    return hidapiBackend();
}

const Backend& backend() {
    static const Backend& chosen = chooseBackend();
    return chosen;
}

} // namespace

int32_t enumerate(int32_t vendorId, XKeysDeviceInfo* records, int32_t* count) {
    *count = 0;
    return backend().enumerate(vendorId, records, count);
}

int32_t open(int32_t handle, std::string& cause) {
    char text[512] = {};
    const int32_t result = backend().open(handle, text, static_cast<int32_t>(sizeof text));
    cause = result == kSuccess ? std::string() : text[0] != '\0' ? std::string(text) : "unknown cause";
    return result;
}

void setDataCallback(int32_t handle, DataCallback callback) {
    backend().setDataCallback(handle, callback);
}

int32_t writeReport(int32_t handle, const uint8_t* report) {
    return backend().writeReport(handle, report);
}

void shutdown(int32_t handle) {
    backend().shutdown(handle);
}

const char* backendName() {
    return backend().name;
}

const char* missingSupportNotice() {
    return backend().missingSupportNotice != nullptr ? backend().missingSupportNotice() : nullptr;
}

} // namespace piehid
