/*
 * Shapes text for the windows: lines up to kLongestDisplayedLine bytes pass unchanged, longer ones
 * are cut and note how many bytes were dropped, and displayLines applies this to each
 * newline-separated line.
 */
#include "plugin/ui/DisplayText.h"

#include "common/Text.h"

std::string lineForDisplay(const std::string& line) {
    if (line.size() <= kLongestDisplayedLine) {
        return line;
    }
    const std::string shown = limitText(line, kLongestDisplayedLine);
    return shown + " ... (" + std::to_string(line.size() - shown.size()) + " more bytes in the log file)";
}

std::vector<std::string> displayLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // A trailing newline gives a last empty line, and an empty text gives one empty line.
        lines.push_back(
            lineForDisplay(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}
