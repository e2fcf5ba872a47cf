#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace piehid {

// The report sizes a HID report descriptor declares, each with its report id byte (the byte is 0
// when the device numbers no reports); 0 when the descriptor declares no report of that kind.
struct ReportLengths {
    int32_t input = 0;
    int32_t output = 0;
    bool numberedReports = false;
};

// The longest input and output report of the descriptor; a malformed tail is ignored.
ReportLengths parseReportLengths(const uint8_t* descriptor, size_t size);

// The descriptor of a hidraw node ("/dev/hidrawN") from sysfs; empty when it cannot be read.
std::vector<uint8_t> readHidrawReportDescriptor(const std::string& devicePath);

} // namespace piehid
