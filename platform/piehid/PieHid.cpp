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

void open(int32_t handle) {
    backend().open(handle);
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

} // namespace piehid
