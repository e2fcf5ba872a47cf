/*
 * Parses the ';'-separated speech, command and colour lists of the legacy key file into their
 * model sets. Each list is first cut to the list length limit and refused whole past the entry
 * limit. Commands are looked up in X-Plane while parsing, so only commands found there are stored.
 */
#include "plugin/config/LegacyListText.h"

#include "plugin/config/LegacyConditionText.h"

#include "XPLMUtilities.h"

#include <algorithm>

namespace {

const char* const kTooManyCommands = "Too Many True COmmands";

// The list's entries, or false when it has more than a list may hold.
bool listEntries(const std::string& text, const std::string& what, LegacyWarnings* warnings,
                 std::vector<std::string>& entries) {
    // entries is filled even when the result is false; colorSetFromLegacyText reports its size.
    entries = splitAtEvery(cutToLimit(text, kLegacyListTextLimit, what, warnings), ';');
    return entries.size() <= kLegacyListEntryLimit;
}

// The mode the stars give; the stars become blanks, which the name loses later.
int takeStars(std::string& entry) {
    // Only the first star and the character right after it count: "sim/c**" gives Repeat and
    // "sim/b*" gives Continuous. Any other star stays in the name.
    const std::size_t star = entry.find('*');
    if (star == std::string::npos) {
        return kModeContinuous;
    }
    entry[star] = ' ';
    if (star + 1 < entry.size() && entry[star + 1] == '*') {
        entry[star + 1] = ' ';
        return kModeRepeat;
    }
    return kModeContinuous;
}

std::string withoutBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// Example: "#00FF00:000000[>0]" gives the test ">0", first colour "#00FF00" and second colour
// "000000". A '[' without a ']' takes the condition to the end of the entry.
ColorItem colorItemFromEntry(std::string entry, LegacyWarnings* warnings) {
    ColorItem item;
    const std::size_t open = entry.find('[');
    if (open != std::string::npos) {
        const std::size_t close = entry.find(']', open);
        const std::size_t end = close == std::string::npos ? entry.size() : close;
        logicTestFromLegacyText(item.test, entry.substr(open + 1, end - open - 1), warnings);
        entry.erase(open);
    }
    const std::size_t colon = entry.find(':');
    setFirstColorHex(item.colors, entry.substr(0, colon));
    if (colon != std::string::npos) {
        setSecondColorHex(item.colors, entry.substr(colon + 1));
    }
    return item;
}

} // namespace

std::string speechItemFromLegacyText(SpeechItem& item, const std::string& entry, LegacyWarnings* warnings) {
    std::size_t open = 0;
    std::size_t close = 0;
    // With "[n]" or "[N]", the brackets are not a condition, and the whole entry is spoken.
    // Otherwise text after ']' is dropped, and an entry with no bracket pair is spoken always.
    const bool numbered = entry.find("[n]") != std::string::npos || entry.find("[N]") != std::string::npos;
    if (!numbered && bracketPair(entry, open, close)) {
        item.Speech = entry.substr(0, open);
        logicTestFromLegacyText(item.test, entry.substr(open + 1, close - open - 1), warnings);
        return std::string();
    }
    item.test.reset();
    item.test.type = LogicTest::kAlwaysTrue;
    item.Speech = entry;
    return std::string();
}

std::string speechSetFromLegacyText(ConditionalSpeechSet& set, const std::string& text,
                                    LegacyWarnings* warnings) {
    if (text.empty()) {
        return std::string();
    }
    std::vector<std::string> entries;
    if (!listEntries(text, "The speech list " + text, warnings, entries)) {
        return kLegacyTooManyStrings;
    }
    for (const std::string& entry : entries) {
        SpeechItem item;
        // Its return value is ignored because it is always empty.
        speechItemFromLegacyText(item, entry, warnings);
        set.items.push_back(std::move(item));
    }
    return std::string();
}

std::string commandSetFromLegacyText(CommandSet& set, const std::string& text, LegacyWarnings* warnings) {
    std::vector<std::string> entries;
    if (!listEntries(text, "The command list " + text, warnings, entries)) {
        return kTooManyCommands;
    }
    std::string error;
    for (std::string& entry : entries) {
        const int mode = takeStars(entry);
        const std::string name = withoutBlanks(entry);
        // The name is looked up with its stars and blanks gone. A name not found is skipped and
        // noted, and the rest are still stored.
        XPLMCommandRef handle = XPLMFindCommand(name.c_str());
        if (handle == nullptr) {
            error += "Command Not Found: " + name + " \n";
            continue;
        }
        set.commands.emplace_back(handle, name, mode);
    }
    return error;
}

void colorSetFromLegacyText(KeyPadColorSet& set, const std::string& text, LegacyWarnings* warnings) {
    // Reset first, so a refused list leaves the set empty rather than holding old colours.
    set.reset();
    std::vector<std::string> entries;
    if (!listEntries(text, "The color list " + text, warnings, entries)) {
        if (warnings != nullptr) {
            warnings->push_back("The color list " + text + " has " + std::to_string(entries.size()) +
                                " entries, more than " + std::to_string(kLegacyListEntryLimit) +
                                "; no color was set");
        }
        return;
    }
    for (const std::string& entry : entries) {
        set.addItem(colorItemFromEntry(entry, warnings));
    }
}
