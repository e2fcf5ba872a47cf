#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The X-keys HID calls: find the keypads, open one, receive its data reports through a callback
// on the library's own thread, write output reports, shut it down. The backend is chosen at the
// first call: the simulated keypads of a host that offers them (xpsim, tests), else real keypads
// through hidapi (hidraw).

// One enumerated HID interface as the library reports it: 540 bytes, little-endian.
struct XKeysDeviceInfo {
    int32_t productId;
    int32_t usage;
    int32_t usagePage;
    int32_t readLength;  // input report bytes, report id included
    int32_t writeLength; // output report bytes, report id included; 0 without output reports
    char devicePath[256];
    int32_t handle;
    int32_t version;
    char manufacturer[128]; // 16-bit characters, zero-terminated
    char product[128];
};
static_assert(sizeof(XKeysDeviceInfo) == 540, "the record is 540 bytes");
static_assert(offsetof(XKeysDeviceInfo, devicePath) == 20, "record layout");
static_assert(offsetof(XKeysDeviceInfo, handle) == 276, "record layout");
static_assert(offsetof(XKeysDeviceInfo, manufacturer) == 284, "record layout");
static_assert(offsetof(XKeysDeviceInfo, product) == 412, "record layout");

namespace piehid {

constexpr int32_t kVendorId = 0x05F3;
constexpr int32_t kMaxDevices = 128;
constexpr size_t kOutputReportSize = 80;

constexpr int32_t kSuccess = 0;
constexpr int32_t kNoLibrary = 1;   // enumerate: no HID library on this system
constexpr int32_t kFailed = 2;      // enumerate or write: the system refused
constexpr int32_t kWriteBusy = 404; // write: not written, try again

// Called on the library's thread for every data report of a device: the report (byte 0 is the
// report id, 0 for keypads), its length and the device's handle. Answers 1. When the device's
// reads fail (its cable was pulled) it is called once more with no report and kReadFailed as the
// length; no report of that device follows.
using DataCallback = int32_t (*)(const uint8_t* report, int32_t length, int32_t handle);
constexpr int32_t kReadFailed = -1;

// Fills up to kMaxDevices records with the interfaces of the vendor's devices; kSuccess or an
// error (then no records).
int32_t enumerate(int32_t vendorId, XKeysDeviceInfo* records, int32_t* count);
// kSuccess, or kFailed with the system's reason in `cause` (e.g. "/dev/hidraw3: Permission denied").
int32_t open(int32_t handle, std::string& cause);
void setDataCallback(int32_t handle, DataCallback callback);
// Writes one kOutputReportSize-byte output report; kWriteBusy asks for another try.
int32_t writeReport(int32_t handle, const uint8_t* report);
// Ends the device's callbacks (waiting for one under way to return) and closes it.
void shutdown(int32_t handle);

// "simulated" or "hidapi": the backend in use (chosen now if no call has chosen it yet).
const char* backendName();
// The line to log once when the keypads' library is missing or does not load; null otherwise.
const char* missingSupportNotice();

// One backend's calls.
struct Backend {
    const char* name;
    int32_t (*enumerate)(int32_t vendorId, XKeysDeviceInfo* records, int32_t* count);
    int32_t (*open)(int32_t handle, char* cause, int32_t causeSize);
    void (*setDataCallback)(int32_t handle, DataCallback callback);
    int32_t (*writeReport)(int32_t handle, const uint8_t* report);
    void (*shutdown)(int32_t handle);
    const char* (*missingSupportNotice)(); // null: never missing
};

} // namespace piehid

// A host with simulated keypads defines and exports
//     extern "C" const piehid::Backend* tovenalHostPieHid();
// when it is there, its backend is used.
