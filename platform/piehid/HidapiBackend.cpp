#include "platform/piehid/HidapiBackend.h"

#include "platform/RunTimeLibrary.h"
#include "platform/piehid/DeviceRecord.h"
#include "platform/piehid/InputReportReader.h"
#include "platform/piehid/ReportDescriptor.h"

#include <hidapi.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace piehid {
namespace {

constexpr const char* kLibraryName = "libhidapi-hidraw.so.0";
constexpr const char* kLibraryVariable = "TOVENAL_HIDAPI_LIBRARY";

// The hidapi calls used here, looked up in the library at run time.
struct HidapiLibrary {
    decltype(&hid_init) init = nullptr;
    decltype(&hid_enumerate) enumerate = nullptr;
    decltype(&hid_free_enumeration) freeEnumeration = nullptr;
    decltype(&hid_open_path) openPath = nullptr;
    decltype(&hid_close) close = nullptr;
    decltype(&hid_read_timeout) readTimeout = nullptr;
    decltype(&hid_write) write = nullptr;
    bool usable = false;
    std::string notice; // when not usable: what to install, or why the chosen file did not load
};

std::string loaderError() {
    const char* error = dlerror();
    return error != nullptr ? error : "unknown error";
}

// Empty when the library is usable, else why not.
std::string tryLoad(const char* fileName, HidapiLibrary& hid) {
    dlerror();
    void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return loaderError();
    }
    const bool complete = lookUpFunction(library, "hid_init", hid.init) &&
                          lookUpFunction(library, "hid_enumerate", hid.enumerate) &&
                          lookUpFunction(library, "hid_free_enumeration", hid.freeEnumeration) &&
                          lookUpFunction(library, "hid_open_path", hid.openPath) &&
                          lookUpFunction(library, "hid_close", hid.close) &&
                          lookUpFunction(library, "hid_read_timeout", hid.readTimeout) &&
                          lookUpFunction(library, "hid_write", hid.write);
    if (!complete) {
        return loaderError();
    }
    if (hid.init() != 0) {
        return "hid_init failed";
    }
    hid.usable = true;
    return std::string();
}

// TOVENAL_HIDAPI_LIBRARY names another file to load instead of the installed library.
HidapiLibrary loadLibrary() {
    HidapiLibrary hid;
    const char* chosen = std::getenv(kLibraryVariable);
    const bool named = chosen != nullptr && *chosen != '\0';
    const std::string reason = tryLoad(named ? chosen : kLibraryName, hid);
    if (hid.usable) {
        return hid;
    }
    hid.notice = named ? std::string("No X-keys support: ") + chosen + ", named by " + kLibraryVariable +
                             ", is not a usable hidapi library: " + reason
                       : std::string("No X-keys support: hidapi's hidraw library ") + kLibraryName +
                             " is not installed (" + reason +
                             "); install the package libhidapi-hidraw0 to use X-keys keypads";
    return hid;
}

const HidapiLibrary& library() {
    static const HidapiLibrary hid = loadLibrary();
    return hid;
}

// Why a device node does not open, as the system says it.
std::string openFailure(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return path + ": " + std::strerror(errno);
    }
    ::close(fd);
    return path + ": hidapi could not open it";
}

struct HidDevice {
    InterfaceDescription description;
    bool numberedReports = false;
    hid_device* device = nullptr;
    std::atomic<DataCallback> callback{nullptr};
    std::atomic<bool> stopReading{false};
    std::thread reader;
};

int readReport(void* device, uint8_t* buffer, size_t size, int timeoutMs) {
    return library().readTimeout(static_cast<HidDevice*>(device)->device, buffer, size, timeoutMs);
}

// A pulled cable takes the device's hidraw node with it.
bool nodePresent(void* device) {
    return ::access(static_cast<HidDevice*>(device)->description.path.c_str(), F_OK) == 0;
}

void readReports(HidDevice& hid) {
    InputReportSource source;
    source.read = readReport;
    source.device = &hid;
    source.numberedReports = hid.numberedReports;
    source.nodePresent = nodePresent;
    readInputReports(source, hid.description.handle, hid.stopReading, hid.callback);
}

std::wstring wideText(const wchar_t* text) {
    return text != nullptr ? std::wstring(text) : std::wstring();
}

// The devices found so far; a handle is its device's position + 1 and stays valid for the
// process, so an enumerate while keypads are open leaves them alone.
class HidDevices {
  public:
    ~HidDevices() {
        for (auto& hid : devices_) {
            close(*hid);
        }
    }

    int32_t enumerate(int32_t vendorId, XKeysDeviceInfo* records, int32_t* count) {
        if (!library().usable) {
            return kNoLibrary;
        }
        hid_device_info* list = library().enumerate(static_cast<unsigned short>(vendorId), 0);
        std::lock_guard<std::mutex> lock(mutex_);
        for (hid_device_info* info = list; info != nullptr && *count < kMaxDevices; info = info->next) {
            records[(*count)++] = makeDeviceRecord(describe(*info));
        }
        library().freeEnumeration(list);
        return kSuccess;
    }

    int32_t open(int32_t handle, std::string& cause) {
        std::lock_guard<std::mutex> lock(mutex_);
        HidDevice* hid = find(handle);
        if (hid == nullptr) {
            cause = "no such device";
            return kFailed;
        }
        if (hid->device == nullptr) {
            hid->device = library().openPath(hid->description.path.c_str());
            if (hid->device == nullptr) {
                cause = openFailure(hid->description.path);
                return kFailed;
            }
            startReading(*hid);
        }
        return kSuccess;
    }

    void setDataCallback(int32_t handle, DataCallback callback) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (HidDevice* hid = find(handle)) {
            hid->callback = callback;
            startReading(*hid);
        }
    }

    int32_t write(int32_t handle, const uint8_t* report) {
        std::lock_guard<std::mutex> lock(mutex_);
        HidDevice* hid = find(handle);
        if (hid == nullptr || hid->device == nullptr) {
            return kFailed;
        }
        const auto length =
            std::clamp<size_t>(static_cast<size_t>(hid->description.writeLength), 1, kOutputReportSize);
        return library().write(hid->device, report, length) < 0 ? kFailed : kSuccess;
    }

    void shutdown(int32_t handle) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (HidDevice* hid = find(handle)) {
            close(*hid);
        }
    }

  private:
    HidDevice* find(int32_t handle) {
        if (handle < 1 || static_cast<size_t>(handle) > devices_.size()) {
            return nullptr;
        }
        return devices_[static_cast<size_t>(handle) - 1].get();
    }

    HidDevice& deviceFor(const std::string& path) {
        for (auto& hid : devices_) {
            if (hid->description.path == path) {
                return *hid;
            }
        }
        devices_.push_back(std::make_unique<HidDevice>());
        devices_.back()->description.path = path;
        devices_.back()->description.handle = static_cast<int32_t>(devices_.size());
        return *devices_.back();
    }

    InterfaceDescription describe(const hid_device_info& info) {
        const std::string path = info.path != nullptr ? info.path : "";
        HidDevice& hid = deviceFor(path);
        const std::vector<uint8_t> descriptor = readHidrawReportDescriptor(path);
        const ReportLengths lengths = parseReportLengths(descriptor.data(), descriptor.size());
        InterfaceDescription description = hid.description;
        description.productId = info.product_id;
        description.usagePage = info.usage_page;
        description.usage = info.usage;
        description.version = info.release_number;
        description.readLength = lengths.input;
        description.writeLength = lengths.output;
        description.manufacturer = wideText(info.manufacturer_string);
        description.product = wideText(info.product_string);
        if (hid.device == nullptr) {
            hid.description = description;
            hid.numberedReports = lengths.numberedReports;
        }
        return description;
    }

    // Reading starts once the device is open and has a callback.
    static void startReading(HidDevice& hid) {
        if (hid.device != nullptr && hid.callback.load() != nullptr && !hid.reader.joinable()) {
            hid.stopReading = false;
            hid.reader = std::thread(readReports, std::ref(hid));
        }
    }

    static void close(HidDevice& hid) {
        hid.stopReading = true;
        if (hid.reader.joinable()) {
            hid.reader.join();
        }
        hid.callback = nullptr;
        if (hid.device != nullptr) {
            library().close(hid.device);
            hid.device = nullptr;
        }
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<HidDevice>> devices_;
};

HidDevices& devices() {
    static HidDevices hid;
    return hid;
}

const Backend kHidapiBackend = {
    "hidapi",
    [](int32_t vendorId, XKeysDeviceInfo* records, int32_t* count) {
        return devices().enumerate(vendorId, records, count);
    },
    [](int32_t handle, char* cause, int32_t causeSize) {
        std::string text;
        const int32_t result = devices().open(handle, text);
        std::snprintf(cause, static_cast<size_t>(std::max(causeSize, 0)), "%s", text.c_str());
        return result;
    },
    [](int32_t handle, DataCallback callback) { devices().setDataCallback(handle, callback); },
    [](int32_t handle, const uint8_t* report) { return devices().write(handle, report); },
    [](int32_t handle) { devices().shutdown(handle); },
    []() -> const char* { return library().usable ? nullptr : library().notice.c_str(); },
};

} // namespace

const Backend& hidapiBackend() {
    return kHidapiBackend;
}

} // namespace piehid
