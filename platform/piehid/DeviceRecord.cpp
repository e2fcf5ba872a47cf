/*
 * Fills a zeroed XKeysDeviceInfo from an InterfaceDescription: numbers are copied directly, the
 * path as bytes cut to leave a final zero, and the two name strings as little-endian UTF-16 cut to
 * keep a two-byte zero terminator.
 */
#include "platform/piehid/DeviceRecord.h"

#include <algorithm>
#include <cstring>

namespace piehid {
namespace {

// Writes one UTF-16 unit; false when it (and the terminator) would not fit.
bool putUnit(char* field, size_t size, size_t& at, uint32_t unit) {
    // Two bytes for the unit plus two kept for the terminator: in an 8-byte field units land at 0,
    // 2 and 4, and a fourth is refused.
    if (at + 4 > size) {
        return false;
    }
    field[at++] = static_cast<char>(unit & 0xFF);
    field[at++] = static_cast<char>(unit >> 8);
    return true;
}

void copyUtf16(char* field, size_t size, const std::wstring& text) {
    std::memset(field, 0, size);
    size_t at = 0;
    for (wchar_t c : text) {
        const auto code = static_cast<uint32_t>(c);
        // Values beyond Unicode and lone surrogate halves are skipped, not written.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            continue;
        }
        if (code < 0x10000) {
            if (!putUnit(field, size, at, code)) {
                return;
            }
            continue;
        }
        // A pair needs four bytes plus the terminator and is written whole or not at all.
        if (at + 6 > size) {
            return;
        }
        // Example: U+1F600 gives offset 0xF600, so units 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200
        // = 0xDE00.
        const uint32_t offset = code - 0x10000;
        putUnit(field, size, at, 0xD800 + (offset >> 10));
        putUnit(field, size, at, 0xDC00 + (offset & 0x3FF));
    }
}

} // namespace

XKeysDeviceInfo makeDeviceRecord(const InterfaceDescription& description) {
    XKeysDeviceInfo record;
    // Zeroing first leaves padding and unused string tails as zeros.
    std::memset(&record, 0, sizeof record);
    record.productId = description.productId;
    record.usage = description.usage;
    record.usagePage = description.usagePage;
    record.readLength = description.readLength;
    record.writeLength = description.writeLength;
    // At most size - 1 bytes are copied, so the zeroed last byte ends the path.
    const size_t pathLength = std::min(description.path.size(), sizeof record.devicePath - 1);
    std::memcpy(record.devicePath, description.path.data(), pathLength);
    record.handle = description.handle;
    record.version = description.version;
    copyUtf16(record.manufacturer, sizeof record.manufacturer, description.manufacturer);
    copyUtf16(record.product, sizeof record.product, description.product);
    return record;
}

} // namespace piehid
