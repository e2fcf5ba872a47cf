/*
 * Resets a key definition to its defaults, tells whether it holds anything worth storing,
 * fingerprints it and builds its title. The fingerprint hashes the JSON form, so it follows every
 * serialized member.
 */
#include "plugin/streamdeck/SDKeyDefinition.h"

#include "common/Md5.h"

void SDKeyDefinition::reset(int index) {
    displayName = "Key " + std::to_string(index);
    name.clear();
    prefix.clear();
    comments.clear();
    tag.clear();
    logicDataref.reset();
    numericDataref.reset();
    conditionalCommands.clear();
    conditionalLines.reset();
    backgrounds.reset();
    // Emptying the colour set leaves backgroundSet to it, so it is set again to match the member's
    // starting value.
    backgrounds.backgroundSet = true;
    // Same value as the member's default.
    imageState = 5;
}

bool SDKeyDefinition::hasContent() const {
    return !name.empty() || !logicDataref.getName().empty() || !numericDataref.getName().empty() ||
           conditionalCommands.itemCount() > 0 || conditionalLines.itemCount() > 0 ||
           backgrounds.itemCount() > 0 || !comments.empty();
}

void SDKeyDefinition::updateFingerprint() {
    // dump() without an indent gives compact text, so equal JSON gives an equal hash.
    fingerprint = md5Hex(toJson().dump());
}

std::string SDKeyDefinition::buildTitle() {
    ConditionalLinesItem& item = conditionalLines.getActiveItem(&logicDataref);
    std::string title;
    for (size_t i = 0; i < item.lines.size(); ++i) {
        // Only lines after the first get a separator: "A", "B" gives "A\nB".
        title += (i == 0 ? "" : "\n") + item.lines[i].getText();
    }
    return title;
}
