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

void LegacyCsvFile::openText(std::string fileText) {
    number = 0;
    text = std::move(fileText);
    next = 0;
}

bool LegacyCsvFile::nextLine(std::string& line) {
    if (next >= text.size()) {
        return false;
    }
    // A spreadsheet's "CSV (Macintosh)" ends its lines with a lone carriage return.
    const std::size_t found = text.find_first_of("\r\n", next);
    const std::size_t end = found == std::string::npos ? text.size() : found;
    line.assign(text, next, end - next);
    const bool crlf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
    next = end + (crlf ? 2 : 1);
    ++number;
    // "CSV UTF-8" files of spreadsheets start with a byte-order mark.
    if (number == 1) {
        line = std::string(withoutByteOrderMark(line));
    }
    line = utf8FromLegacyText(line);
    return true;
}

std::vector<std::string> splitCsvFields(const std::string& line) {
    return splitAtEvery(line, ',');
}
