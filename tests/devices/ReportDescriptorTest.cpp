#include "platform/piehid/ReportDescriptor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using piehid::parseReportLengths;

// A vendor interface: 32 input bytes, 35 output bytes, no report ids.
const std::vector<uint8_t> kVendorInterface = {
    0x05, 0x0C,             // usage page (consumer)
    0x09, 0x01,             // usage
    0xA1, 0x01,             // collection (application)
    0x15, 0x00,             // logical minimum 0
    0x26, 0xFF, 0x00,       // logical maximum 255
    0x75, 0x08,             // report size 8
    0x95, 0x20,             // report count 32
    0x09, 0x01, 0x81, 0x02, // input
    0x95, 0x23,             // report count 35
    0x09, 0x01, 0x91, 0x02, // output
    0xC0,                   // end collection
};

TEST(ReportDescriptorTest, LengthsCountTheReportIdByte) {
    const auto lengths = parseReportLengths(kVendorInterface.data(), kVendorInterface.size());
    EXPECT_EQ(lengths.input, 33);
    EXPECT_EQ(lengths.output, 36);
    EXPECT_FALSE(lengths.numberedReports);
}

TEST(ReportDescriptorTest, NumberedReportsTakeTheLongestOfEachKind) {
    const std::vector<uint8_t> descriptor = {
        0x85, 0x01, 0x75, 0x01, 0x95, 0x05, 0x81, 0x02, // report 1: 5 input bits
        0x75, 0x03, 0x95, 0x01, 0x81, 0x01,             // + 3 padding bits: 1 byte
        0x85, 0x02, 0x75, 0x08, 0x95, 0x04, 0x81, 0x02, // report 2: 4 input bytes
        0x75, 0x08, 0x95, 0x02, 0x91, 0x02,             // report 2: 2 output bytes
    };
    const auto lengths = parseReportLengths(descriptor.data(), descriptor.size());
    EXPECT_EQ(lengths.input, 5);
    EXPECT_EQ(lengths.output, 3);
    EXPECT_TRUE(lengths.numberedReports);
}

TEST(ReportDescriptorTest, PushAndPopRestoreTheGlobals) {
    const std::vector<uint8_t> descriptor = {
        0x75, 0x08, 0x95, 0x04, // 4 bytes
        0xA4,                   // push
        0x95, 0x10, 0x81, 0x02, // 16 input bytes
        0xB4,                   // pop: 4 bytes again
        0x91, 0x02,             // 4 output bytes
    };
    const auto lengths = parseReportLengths(descriptor.data(), descriptor.size());
    EXPECT_EQ(lengths.input, 17);
    EXPECT_EQ(lengths.output, 5);
}

TEST(ReportDescriptorTest, InputOnlyAndTruncatedDescriptorsAreSafe) {
    // A keyboard-like interface without output reports has write length 0.
    const std::vector<uint8_t> inputOnly = {0x75, 0x08, 0x95, 0x08, 0x81, 0x02};
    EXPECT_EQ(parseReportLengths(inputOnly.data(), inputOnly.size()).output, 0);
    // An item whose data runs past the end, and a long item, end the walk without reading past it.
    for (size_t cut = 0; cut < kVendorInterface.size(); ++cut) {
        std::vector<uint8_t> part(kVendorInterface.begin(), kVendorInterface.begin() + cut);
        part.push_back(0x27); // a 4-byte item with no data after it
        EXPECT_LE(parseReportLengths(part.data(), part.size()).output, 36);
    }
    const std::vector<uint8_t> longItem = {0xFE, 0x05, 0x00, 1,    2,    3,    4,
                                           5,    0x75, 0x08, 0x95, 0x01, 0x91, 0x02};
    EXPECT_EQ(parseReportLengths(longItem.data(), longItem.size()).output, 2);
    EXPECT_EQ(parseReportLengths(nullptr, 0).input, 0);
    EXPECT_TRUE(piehid::readHidrawReportDescriptor("/dev/no-such-node").empty());
}

} // namespace
