/*
 * Turns a scenario text into checked instruction lines, then runs them in order. parseScenario
 * reads the text line by line and splits each line with splitWords. It looks the first word up in
 * the instruction table and applies the argument-count limits and the instruction's own check, so
 * one bad line stops everything before any instruction runs. runScenario first decides, in one
 * backward pass, which lines need the screen's pixels filled. It sets that flag on the context and
 * the host before each instruction, and sets it back to true when the run ends, whether it failed
 * or not.
 */
#include "xpsim/Scenario.h"

#include <cctype>

namespace xpsimtool {
namespace {
std::string lineError(int number, const std::string& message) {
    return "line " + std::to_string(number) + ": " + message;
}
} // namespace

// A quote always starts a new word, even straight after text: ab"c d" gives the two words ab and c
// d, and "" gives an empty word. There is no escape inside quotes; a quoted word runs to the next
// double quote.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (c == '#') {
            // '#' ends the line only where it would start a word; inside an unquoted word such as
            // a#b it is kept, because the inner loop does not stop at '#'.
            break;
        } else if (c == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                error = "a quote is not closed";
                return false;
            }
            words.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            const size_t start = i;
            // Stops at a quote as well as at whitespace, so the quote is handled as the start of
            // the next word.
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '"') {
                ++i;
            }
            words.push_back(line.substr(start, i - start));
        }
    }
    return true;
}

bool parseScenario(std::istream& in, const InstructionTable& table, std::vector<ScenarioLine>& lines,
                   std::string& error) {
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        // Drops a trailing carriage return so that files with CRLF line ends parse the same way.
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        std::vector<std::string> words;
        std::string problem;
        if (!splitWords(text, words, problem)) {
            error = lineError(number, problem);
            return false;
        }
        // Blank and comment-only lines are skipped but still counted, so error numbers match the
        // file's own lines.
        if (words.empty()) {
            continue;
        }
        const auto it = table.find(words[0]);
        if (it == table.end()) {
            error = lineError(number, "unknown instruction '" + words[0] + "'");
            return false;
        }
        const Instruction& instruction = it->second;
        ScenarioLine line{number, words[0], {words.begin() + 1, words.end()}};
        if (line.args.size() < instruction.minArgs || line.args.size() > instruction.maxArgs) {
            error = lineError(number, "expected " + instruction.usage);
            return false;
        }
        // An instruction without a check function skips this step; only the count limits apply to
        // it.
        if (instruction.check && !instruction.check(line.args, problem)) {
            error = lineError(number, problem + " (expected " + instruction.usage + ")");
            return false;
        }
        lines.push_back(std::move(line));
    }
    return true;
}

namespace {

// A line is marked when a screenshot follows it with no frames or seconds line in between.
// Example: [frames 10, screenshot, frames 5] gives [true, false, false].
std::vector<bool> linesWantingPixels(const std::vector<ScenarioLine>& lines, bool screenshotAtEnd) {
    // Pictures saved at the end are taken whenever the run ends, failed or not: every frame is
    // drawn in full then.
    std::vector<bool> wanted(lines.size(), screenshotAtEnd);
    if (screenshotAtEnd) {
        return wanted;
    }
    // Only "frames" and "seconds" surely run frames: any other instruction before a screenshot
    // is drawn in full, in case it runs one.
    bool pictureFollows = false;
    // Counts down from size-1 to 0, and does nothing for an empty list.
    for (size_t i = lines.size(); i-- > 0;) {
        // Assigned before the flag is updated, so each line sees only what comes after it. The
        // frames line just before a screenshot is therefore still drawn in full.
        wanted[i] = pictureFollows;
        const std::string& name = lines[i].instruction;
        if (name == "screenshot" || name == "screenshot-window") {
            pictureFollows = true;
        } else if (name == "frames" || name == "seconds") {
            pictureFollows = false;
        }
    }
    return wanted;
}

} // namespace

bool runScenario(const std::vector<ScenarioLine>& lines, const InstructionTable& table,
                 ScenarioContext& context, std::string& error) {
    const std::vector<bool> wanted = linesWantingPixels(lines, context.screenshotAtEnd);
    for (size_t i = 0; i < lines.size(); ++i) {
        const ScenarioLine& line = lines[i];
        context.pixelsWanted = wanted[i];
        context.host.setPixelsWanted(wanted[i]);
        std::string problem;
        // The name is always present here, because these lines were accepted by parseScenario
        // against the same table.
        if (!table.at(line.instruction).run(context, line.args, problem)) {
            error = lineError(line.number, problem);
            // Pixels go back on before returning, so the pictures saved at the end of a failed run
            // get full frames.
            context.host.setPixelsWanted(true);
            return false;
        }
    }
    context.host.setPixelsWanted(true);
    return true;
}

} // namespace xpsimtool
