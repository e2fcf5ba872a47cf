/*
 * Routes an action's title and image either to a key, through the SDK's own SetTitle and SetImage,
 * or, while isEncoder is set, to a dial's touch-strip items through SetFeedback. A dial title
 * becomes up to ten lines, each sent as lineN, and also as valN when it reads as a number from 0
 * to 100. Lines the title lacks are blanked.
 */
#include "SD-Tovenal/Action.h"

#include "common/Text.h"

#include <sstream>
#include <vector>

namespace {
constexpr size_t kTitleBytes = 999;
constexpr int kDialLines = 10;

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        lines.push_back(line);
    }
    return lines;
}
} // namespace

// Leading zeros are stripped before the length check, so "0075" gives 75 and "0000" gives 0. More
// than three significant digits fails before stoi, so a line of any length cannot overflow it.
// "100" passes and "101" fails.
bool smallNumber(const std::string& line, int& value) {
    if (!is_number(line)) {
        return false;
    }
    const size_t firstDigit = line.find_first_not_of('0');
    const std::string digits = firstDigit == std::string::npos ? "0" : line.substr(firstDigit);
    if (digits.size() > 3) {
        return false;
    }
    value = std::stoi(digits);
    return value <= 100;
}

Action::Action(std::shared_ptr<ESDConnectionManager> connection, const std::string& action,
               const std::string& context)
    : ESDAction(std::move(connection), action, context) {}

void Action::SetTitle(const std::string& title) {
    if (isEncoder) {
        setDialLines(title);
    } else {
        ESDAction::SetTitle(title, kESDSDKTarget_HardwareAndSoftware);
    }
}

void Action::setDialLines(const std::string& title) {
    // An empty title gives no lines, so all ten items are blanked by the second loop. Lines past
    // the tenth are ignored.
    const std::vector<std::string> lines = splitLines(limitText(title, kTitleBytes));
    int index = 0;
    for (; index < kDialLines && index < static_cast<int>(lines.size()); ++index) {
        const std::string& line = lines[static_cast<size_t>(index)];
        SetFeedback(nlohmann::json{{"line" + itoString(index), line}});
        int value = 0;
        if (smallNumber(line, value)) {
            SetFeedback(nlohmann::json{{"val" + itoString(index), value}});
        }
    }
    // Starts where the first loop stopped, so only the lines the title lacks are cleared.
    for (; index < kDialLines; ++index) {
        SetFeedback(nlohmann::json{{"line" + itoString(index), ""}});
    }
}

void Action::SetImage(const std::string& image, uint32_t imageNumber) {
    if (!isEncoder) {
        ESDAction::SetImage(image, kESDSDKTarget_HardwareAndSoftware);
        return;
    }
    // The picture itself is not sent here: the dial is pointed at the file of that number under
    // images/.
    const std::string icon =
        image.empty() ? "SDPlusIcon.png" : "images/" + std::to_string(imageNumber) + ".png";
    SetFeedback(nlohmann::json{{"icon", icon}});
}
