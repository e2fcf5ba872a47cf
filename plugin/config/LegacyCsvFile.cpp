#include "plugin/config/LegacyCsvFile.h"

#include "common/Text.h"
#include "plugin/base/TextFile.h"
#include "plugin/config/LegacyTextRules.h"

#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace

bool LegacyCsvFile::open(const std::string& path) {
    number = 0;
    std::string text;
    if (!readTextFile(path, text)) {
        return false;
    }
    in.str(std::move(text));
    in.clear();
    return true;
}

bool LegacyCsvFile::nextLine(std::string& line) {
    if (!std::getline(in, line)) {
        return false;
    }
    ++number;
    // "CSV UTF-8" files of spreadsheets start with a byte-order mark.
    if (number == 1 && line.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
        line.erase(0, kByteOrderMark.size());
    }
    const std::size_t end = line.find('\r');
    if (end != std::string::npos) {
        line.erase(end);
    }
    line = utf8FromLegacyText(line);
    return true;
}

std::vector<std::string> splitCsvFields(const std::string& line) {
    return splitAtEvery(line, ',');
}
