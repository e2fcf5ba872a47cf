#pragma once
#include "platform/piehid/PieHid.h"

#include <string>

namespace piehid {

// What a backend knows of one HID interface, for its enumerate record.
struct InterfaceDescription {
    std::string path;
    int32_t productId = 0;
    int32_t usagePage = 0;
    int32_t usage = 0;
    int32_t readLength = 0;
    int32_t writeLength = 0;
    int32_t handle = 0;
    int32_t version = 0;
    std::wstring manufacturer;
    std::wstring product;
};

// The 540-byte record: texts as zero-terminated UTF-16LE, the path cut to 255 bytes.
XKeysDeviceInfo makeDeviceRecord(const InterfaceDescription& description);

} // namespace piehid
