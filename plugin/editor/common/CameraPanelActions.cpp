/*
 * Reads fields of a parsed camera configuration and checks, adds and removes a category prefix,
 * with no drawing. Fields are read by row and column with out-of-range reads giving an empty
 * string. The prefix edits work on the raw text lines, putting the prefix at the very start of
 * each line but the header, and then call parseLines so the parsed rows and categories follow the
 * edited text.
 */
#include "plugin/editor/common/CameraPanelActions.h"

#include "plugin/model/VistrelConfiguration.h"

namespace {

constexpr std::size_t kCameraFieldCount = 48;

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é" (0xC3 0xA9) counts as
// one and the prefix is measured in characters, not bytes.
int utf8CharacterCount(const std::string& text) {
    int count = 0;
    for (char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

} // namespace

const std::string& cameraField(const VistrelConfiguration& configuration, std::size_t row,
                               std::size_t column) {
    // A static empty string, so the returned reference stays valid after the call.
    static const std::string empty;
    if (row >= configuration.rows.size() || column >= configuration.rows[row].size()) {
        return empty;
    }
    return configuration.rows[row][column];
}

bool showsCameraTabs(const VistrelConfiguration& configuration) {
    return configuration.rawLines.size() >= 2 && configuration.rows.size() >= 2 &&
           configuration.rows[1].size() >= kCameraFieldCount;
}

CameraPrefixCheck checkCategoryPrefix(const VistrelConfiguration& configuration, const std::string& prefix) {
    if (prefix.empty()) {
        return CameraPrefixCheck::kEmpty;
    }
    if (prefix.find_first_of(",\r\n") != std::string::npos) {
        return CameraPrefixCheck::kBreaksColumns;
    }
    // Example: a limit of 30 and a longest category of 27 accept "AB_" (27 + 3 = 30 is not over
    // 30) but refuse "ABC_" (31).
    if (configuration.maxCategoryNameLength < utf8CharacterCount(prefix) + configuration.longestCategory) {
        return CameraPrefixCheck::kTooLong;
    }
    return CameraPrefixCheck::kUsable;
}

std::string categoryPrefixError(const VistrelConfiguration& configuration, CameraPrefixCheck check) {
    if (check == CameraPrefixCheck::kBreaksColumns) {
        return "A prefix can not hold a comma or a line break: it would shift the columns of the Vistrel "
               "file";
    }
    // Every check other than kBreaksColumns gets the length message.
    return "Adding this prefix would cause some of the category names lengths to exceed the max Vistrel "
           "category "
           "name length of " +
           std::to_string(configuration.maxCategoryNameLength);
}

bool addCategoryPrefix(VistrelConfiguration& configuration, const std::string& prefix) {
    if (checkCategoryPrefix(configuration, prefix) != CameraPrefixCheck::kUsable) {
        return false;
    }
    // Starts at 1 so the header line is never prefixed.
    for (std::size_t i = 1; i < configuration.rawLines.size(); ++i) {
        configuration.rawLines[i] = prefix + configuration.rawLines[i];
    }
    configuration.parseLines();
    return true;
}

bool removeCategoryPrefix(VistrelConfiguration& configuration, const std::string& prefix) {
    if (prefix.empty()) {
        return false;
    }
    // Each line is tested on its own: a line without the prefix stays as it is, and one that
    // happens to begin with the same text loses it too.
    for (std::size_t i = 1; i < configuration.rawLines.size(); ++i) {
        std::string& line = configuration.rawLines[i];
        if (line.compare(0, prefix.size(), prefix) == 0) {
            line.erase(0, prefix.size());
        }
    }
    configuration.parseLines();
    return true;
}
