/*
 * Checks that piehid::makeDeviceRecord turns an InterfaceDescription into an XKeysDeviceInfo
 * record. The integer fields must land at fixed byte offsets, and the path is cut to 255
 * characters. The wide manufacturer and product texts are stored as little-endian UTF-16, cut so a
 * terminating zero unit always fits.
 */
#include "platform/piehid/DeviceRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Reads a byte field as little-endian 16-bit units and stops at the first zero unit or the field's
// end; an odd trailing byte is never read. For example, bytes 'M',0,'a',0,0,0 give {0x4D, 0x61}.
std::vector<uint16_t> units(const char* field, size_t size) {
    std::vector<uint16_t> result;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const auto unit =
            static_cast<uint16_t>(static_cast<uint8_t>(field[i]) | static_cast<uint8_t>(field[i + 1]) << 8);
        if (unit == 0) {
            break;
        }
        result.push_back(unit);
    }
    return result;
}

TEST(DeviceRecordTest, FieldsLandAtTheirOffsetsAndTextsBecomeUtf16) {
    piehid::InterfaceDescription description;
    description.productId = 1089;
    description.usagePage = 12;
    description.usage = 1;
    description.readLength = 33;
    description.writeLength = 36;
    description.handle = 7;
    description.version = 3;
    description.path = std::string(300, 'p');
    description.manufacturer = L"Ma\u00e9";
    description.product = L"K\U0001F600";
    const XKeysDeviceInfo record = piehid::makeDeviceRecord(description);
    // The offsets are read with memcpy into an int32_t, so no unaligned or type-punned read of the
    // record is made.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    int32_t value = 0;
    std::memcpy(&value, bytes + 0, 4);
    EXPECT_EQ(value, 1089);
    std::memcpy(&value, bytes + 8, 4);
    EXPECT_EQ(value, 12);
    std::memcpy(&value, bytes + 16, 4);
    EXPECT_EQ(value, 36);
    std::memcpy(&value, bytes + 276, 4);
    EXPECT_EQ(value, 7);
    // The 300-character path comes out 255 characters long, so it was cut rather than overflowing
    // the field.
    EXPECT_EQ(std::strlen(record.devicePath), 255u);
    EXPECT_EQ(units(record.manufacturer, 128), (std::vector<uint16_t>{'M', 'a', 0xE9}));
    // U+1F600 lies above the 16-bit range and must come out as the surrogate pair 0xD83D 0xDE00,
    // whatever the width of wchar_t.
    EXPECT_EQ(units(record.product, 128), (std::vector<uint16_t>{'K', 0xD83D, 0xDE00}));
}

TEST(DeviceRecordTest, LongTextsAreCutWithRoomForTheTerminator) {
    piehid::InterfaceDescription description;
    description.product = std::wstring(100, L'x');
    description.manufacturer = std::wstring(62, L'y') + L"\U0001F600"; // the pair would not fit
    const XKeysDeviceInfo record = piehid::makeDeviceRecord(description);
    // 128 bytes hold 64 units and one is kept for the terminator, so 100 characters become 63.
    EXPECT_EQ(units(record.product, 128).size(), 63u);
    // The 62 'y's plus a two-unit pair would need all 64 units and leave no terminator, so the
    // whole pair is dropped rather than split, leaving 62.
    EXPECT_EQ(units(record.manufacturer, 128).size(), 62u);
    // Bytes 126 and 127 form the last unit, which must stay zero as the terminator.
    EXPECT_EQ(record.product[126], 0);
    EXPECT_EQ(record.product[127], 0);
}

} // namespace
