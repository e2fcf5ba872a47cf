#include "plugin/config/LegacyCsvFile.h"

#include "common/Text.h"
#include "plugin/base/TextFile.h"
#include "plugin/config/LegacyTextRules.h"

#include <utility>

bool LegacyCsvFile::open(const std::string& path) {
    std::string text;
    if (!readTextFile(path, text)) {
        number = 0;
        return false;
    }
    openText(std::move(text));
    return true;
}

void LegacyCsvFile::openText(std::string text) {
    number = 0;
    in.str(std::move(text));
    in.clear();
}

bool LegacyCsvFile::nextLine(std::string& line) {
    if (!std::getline(in, line)) {
        return false;
    }
    ++number;
    // "CSV UTF-8" files of spreadsheets start with a byte-order mark.
    if (number == 1) {
        line = std::string(withoutByteOrderMark(line));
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
