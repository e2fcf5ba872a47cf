// HID report descriptors of any bytes: the lengths come out without reading past the end, and
// each is 0 or at least the report id byte.
#include "platform/piehid/ReportDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const piehid::ReportLengths lengths = piehid::parseReportLengths(data, size);
    if (lengths.input < 0 || lengths.output < 0 || lengths.input == 1 || lengths.output == 1) {
        std::abort();
    }
    return 0;
}
