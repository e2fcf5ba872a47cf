/*
 * Turns the raw lines of the views file into comma-split rows, then groups rows 1 on by their
 * first field and counts the distinct values of their third field other than "0". parseLines
 * rebuilds rows, categories and every count from rawLines each time, so rawLines must be filled
 * first. longestCategoryLength reads the rows that parseLines left.
 */
#include "plugin/model/VistrelConfiguration.h"

#include "common/Text.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {

constexpr std::size_t kMaxFields = 71;

std::string trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // The 71st field ends at its own comma and everything after it is dropped. For example, "a,,b"
    // gives "a", "" and "b", and a line without a comma gives one field.
    while (fields.size() < kMaxFields) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return fields;
}

} // namespace

void VistrelConfiguration::parseLines() {
    rows.clear();
    for (const std::string& raw : rawLines) {
        const std::string line = trimmed(raw);
        if (!line.empty()) {
            rows.push_back(splitFields(line));
        }
    }
    categories.clear();
    std::set<std::string> viewIds;
    // The loop starts at 1 to skip the header row. Every row has a field 0, because splitFields
    // always yields at least one field.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].size() > 2 && rows[i][2] != "0") {
            viewIds.insert(rows[i][2]);
        }
        // Rows with the same first field collect under one key in row order, and an empty first
        // field groups under "".
        categories[rows[i][0]].push_back(i);
    }
    categoryCount = static_cast<int>(categories.size());
    viewIdCount = static_cast<int>(viewIds.size());
    longestCategory = longestCategoryLength();
}

int VistrelConfiguration::longestCategoryLength() const {
    int longest = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        longest = std::max(longest, static_cast<int>(characterCount(rows[i][0])));
    }
    return longest;
}
