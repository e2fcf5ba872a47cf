/*
 * Builds and keeps the fixed lists of key definitions and multi-encoders: name maps that bind
 * names to slots, prefixes added or stripped in place, image references bound and collected, and
 * lookups by name. Every path here that changes names ends in rebuildNameMaps, which also bumps
 * the revision. findKey and keyNamed reflect the lists only after that has run.
 */
#include "plugin/streamdeck/SDConfiguration.h"

#include "plugin/config/ConfiguredAircraft.h"

namespace {

// The first definition of a name wins; unnamed ones show their numbers.
template <typename Definition>
void mapNames(std::vector<Definition>& definitions, const char* displayPrefix,
              std::map<std::string, int>& byName, std::map<std::string, int>& prefixes) {
    // Only byName is cleared, while prefixes accumulates across calls, so the caller empties it
    // once before mapping both lists.
    byName.clear();
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        Definition& definition = definitions[i];
        if (definition.name.empty()) {
            // Named definitions keep whatever display name they had, and an unnamed slot 7 of the
            // keys shows "Key 7".
            definition.displayName = displayPrefix + std::to_string(i);
        } else {
            // emplace leaves an existing entry in place, so a second "Gear" keeps pointing at the
            // first slot.
            byName.emplace(definition.name, static_cast<int>(i));
        }
        if (!definition.prefix.empty()) {
            prefixes.emplace(definition.prefix, 0);
        }
    }
}

template <typename Definition> void applyPrefix(Definition& definition, const std::string& prefix) {
    // Only named definitions without a prefix change: prefix "A_" turns name "Gear" into "A_Gear"
    // with prefix "A_". An already prefixed definition is left alone, so a repeated call does not
    // stack prefixes.
    if (!definition.name.empty() && definition.prefix.empty()) {
        definition.prefix = prefix;
        definition.name = prefix + definition.name;
    }
}

template <typename Definition> void removePrefix(Definition& definition, const std::string& prefix) {
    if (definition.prefix != prefix) {
        return;
    }
    definition.prefix.clear();
    // The name loses the prefix only if it still begins with it, but the prefix field is cleared
    // either way.
    if (definition.name.compare(0, prefix.size(), prefix) == 0) {
        definition.name.erase(0, prefix.size());
    }
}

void appendLine(std::string& result, const std::string& errors) {
    if (!errors.empty()) {
        result += errors + "\n";
    }
}

int findIn(const std::map<std::string, int>& byName, const std::string& name) {
    const auto found = byName.find(name);
    // Returns -1 for an unknown name, which keyNamed and multiEncoderNamed turn into null.
    return found == byName.end() ? -1 : found->second;
}

} // namespace

std::string getAircraftStreamDeckFilePath() {
    return configuredAircraftFile("Tovenal-SD_", ".json");
}

// presses gets multiEncoders before the vector is filled here. keys and multiEncoders are declared
// before presses, so the member already exists when presses is built.
SDConfiguration::SDConfiguration() : presses(multiEncoders) {
    keys.reserve(kKeyCount);
    for (int i = 0; i < kKeyCount; ++i) {
        keys.emplace_back(i);
    }
    multiEncoders.reserve(kMultiEncoderCount);
    for (int i = 0; i < kMultiEncoderCount; ++i) {
        multiEncoders.emplace_back(i);
    }
    rebuildNameMaps();
    // Before the first load an editor may already be open: nothing counts as changed yet.
    lastSavedText = comparisonText();
}

void SDConfiguration::reset() {
    // Presses end before the definitions they refer to are emptied.
    letGoOfPresses();
    comments.clear();
    prefix.clear();
    selectedKey = 0;
    selectedMultiEncoder = 0;
    lastTick = 0;
    // Each slot is reset in place with its index, so both vectors keep their size and their
    // element addresses.
    for (int i = 0; i < kKeyCount; ++i) {
        keys[static_cast<std::size_t>(i)].reset(i);
    }
    for (int i = 0; i < kMultiEncoderCount; ++i) {
        multiEncoders[static_cast<std::size_t>(i)].reset(i);
    }
    expressiveCommands.clear();
    vistrelConfiguration.reset();
    rebuildNameMaps();
}

bool SDConfiguration::hasContent() const {
    for (const SDKeyDefinition& key : keys) {
        if (key.hasContent()) {
            return true;
        }
    }
    for (const SDMultiEncoder& multiEncoder : multiEncoders) {
        if (multiEncoder.hasContent()) {
            return true;
        }
    }
    return false;
}

void SDConfiguration::rebuildNameMaps() {
    noteEdit();
    // Cleared here because mapNames only adds prefixes, first for keys and then for
    // multi-encoders.
    prefixesInUse.clear();
    mapNames(keys, "Key ", keyIndexByName, prefixesInUse);
    mapNames(multiEncoders, "Encoder ", multiEncoderIndexByName, prefixesInUse);
}

void SDConfiguration::applyNamePrefix(const std::string& namePrefix) {
    // An empty prefix changes no definition, but the maps are still rebuilt.
    if (!namePrefix.empty()) {
        for (SDKeyDefinition& key : keys) {
            applyPrefix(key, namePrefix);
        }
        for (SDMultiEncoder& multiEncoder : multiEncoders) {
            applyPrefix(multiEncoder, namePrefix);
        }
    }
    rebuildNameMaps();
}

void SDConfiguration::removeNamePrefix(const std::string& namePrefix) {
    for (SDKeyDefinition& key : keys) {
        removePrefix(key, namePrefix);
    }
    for (SDMultiEncoder& multiEncoder : multiEncoders) {
        removePrefix(multiEncoder, namePrefix);
    }
    rebuildNameMaps();
}

std::string SDConfiguration::matchImageReferences() {
    // This counts as an edit even when every reference resolves and the result is "".
    noteEdit();
    std::string result;
    for (SDKeyDefinition& key : keys) {
        // Adds one line per definition that reported errors, and definitions without errors add
        // nothing.
        appendLine(result, key.backgrounds.resolveImageReferences());
    }
    for (SDMultiEncoder& multiEncoder : multiEncoders) {
        for (SDEncoder& encoder : multiEncoder.encoders) {
            appendLine(result, encoder.touchTapKey.backgrounds.resolveImageReferences());
        }
    }
    return result;
}

void SDConfiguration::collectImageReferences(std::map<std::string, ImageReference>& images) const {
    for (const SDKeyDefinition& key : keys) {
        key.backgrounds.collectImageReferences(images);
    }
    for (const SDMultiEncoder& multiEncoder : multiEncoders) {
        for (const SDEncoder& encoder : multiEncoder.encoders) {
            encoder.touchTapKey.backgrounds.collectImageReferences(images);
        }
    }
}

void SDConfiguration::updateFingerprints() {
    for (SDKeyDefinition& key : keys) {
        key.updateFingerprint();
    }
    for (SDMultiEncoder& multiEncoder : multiEncoders) {
        multiEncoder.updateFingerprint();
    }
    for (ExpressiveCommand& command : expressiveCommands) {
        command.updateFingerprint();
    }
}

int SDConfiguration::findKey(const std::string& keyName) const {
    return findIn(keyIndexByName, keyName);
}

int SDConfiguration::findMultiEncoder(const std::string& multiEncoderName) const {
    return findIn(multiEncoderIndexByName, multiEncoderName);
}

SDKeyDefinition* SDConfiguration::keyNamed(const std::string& keyName) {
    const int index = findKey(keyName);
    // Only an index inside the list yields a pointer, and -1 for an unknown name yields null.
    return index >= 0 && static_cast<size_t>(index) < keys.size() ? &keys[static_cast<size_t>(index)]
                                                                  : nullptr;
}

SDMultiEncoder* SDConfiguration::multiEncoderNamed(const std::string& multiEncoderName) {
    const int index = findMultiEncoder(multiEncoderName);
    return index >= 0 && static_cast<size_t>(index) < multiEncoders.size()
               ? &multiEncoders[static_cast<size_t>(index)]
               : nullptr;
}
