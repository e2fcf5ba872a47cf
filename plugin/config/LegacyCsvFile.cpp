#include "plugin/config/LegacyCsvFile.h"

#include "common/Text.h"
#include "plugin/config/LegacyTextRules.h"

bool LegacyCsvFile::open(const std::string& path) {
    in.open(path, std::ios::binary);
    number = 0;
    return in.is_open();
}

bool LegacyCsvFile::nextLine(std::string& line) {
    if (!std::getline(in, line)) {
        return false;
    }
    ++number;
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
