#include "platform/piehid/ReportDescriptor.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

namespace piehid {
namespace {

enum ItemType { kMain = 0, kGlobal = 1 };
enum MainTag { kInput = 0x8, kOutput = 0x9 };
enum GlobalTag { kReportSize = 0x7, kReportId = 0x8, kReportCount = 0x9, kPush = 0xA, kPop = 0xB };
constexpr uint8_t kLongItem = 0xFE;

struct GlobalState {
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint8_t reportId = 0;
};

uint32_t itemValue(const uint8_t* data, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        value |= static_cast<uint32_t>(data[i]) << (8 * i);
    }
    return value;
}

int32_t longestReport(const std::map<uint8_t, uint64_t>& bitsById) {
    uint64_t longest = 0;
    for (const auto& entry : bitsById) {
        longest = std::max(longest, entry.second);
    }
    if (longest == 0) {
        return 0;
    }
    const uint64_t bytes = (longest + 7) / 8 + 1;
    return static_cast<int32_t>(std::min<uint64_t>(bytes, INT32_MAX));
}

} // namespace

ReportLengths parseReportLengths(const uint8_t* descriptor, size_t size) {
    std::map<uint8_t, uint64_t> inputBits;
    std::map<uint8_t, uint64_t> outputBits;
    std::vector<GlobalState> pushed;
    GlobalState global;
    ReportLengths lengths;
    size_t at = 0;
    while (at < size) {
        const uint8_t prefix = descriptor[at];
        if (prefix == kLongItem) {
            if (at + 1 >= size) {
                break;
            }
            at += 3 + descriptor[at + 1];
            continue;
        }
        const size_t dataSize = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
        if (at + 1 + dataSize > size) {
            break;
        }
        const uint32_t value = itemValue(descriptor + at + 1, dataSize);
        const int type = (prefix >> 2) & 0x3;
        const int tag = prefix >> 4;
        at += 1 + dataSize;
        const uint64_t bits = static_cast<uint64_t>(global.reportSize) * global.reportCount;
        if (type == kMain && tag == kInput) {
            inputBits[global.reportId] += bits;
        } else if (type == kMain && tag == kOutput) {
            outputBits[global.reportId] += bits;
        } else if (type == kGlobal && tag == kReportSize) {
            global.reportSize = value;
        } else if (type == kGlobal && tag == kReportCount) {
            global.reportCount = value;
        } else if (type == kGlobal && tag == kReportId) {
            global.reportId = static_cast<uint8_t>(value);
            lengths.numberedReports = true;
        } else if (type == kGlobal && tag == kPush) {
            pushed.push_back(global);
        } else if (type == kGlobal && tag == kPop && !pushed.empty()) {
            global = pushed.back();
            pushed.pop_back();
        }
    }
    lengths.input = longestReport(inputBits);
    lengths.output = longestReport(outputBits);
    return lengths;
}

std::vector<uint8_t> readHidrawReportDescriptor(const std::string& devicePath) {
    const size_t slash = devicePath.find_last_of('/');
    const std::string node = slash == std::string::npos ? devicePath : devicePath.substr(slash + 1);
    if (node.empty()) {
        return {};
    }
    std::ifstream in("/sys/class/hidraw/" + node + "/device/report_descriptor", std::ios::binary);
    if (!in) {
        return {};
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace piehid
