// Merging another Stream Deck file into the document by definition name.
#include "plugin/base/MessageBoxes.h"
#include "plugin/streamdeck/SDConfiguration.h"

#include <memory>

namespace {

// The first definition without content, or -1.
template <typename Definition> int firstFreeSlot(const std::vector<Definition>& definitions) {
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        if (!definitions[i].hasContent()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// How the result lines name a kind of definition.
struct DefinitionKind {
    const char* replaced;
    const char* noRoom;
};
constexpr DefinitionKind kKeyKind{"Key", "key"};
constexpr DefinitionKind kEncoderKind{"Encoder", "encoder"};

// Replaces the definition of the same name, else fills the first free one; the result line
// for a replacement or for no room, else "".
template <typename Definition>
std::string mergeDefinition(std::vector<Definition>& definitions, int sameName, const Definition& incoming,
                            const DefinitionKind& kind, bool& mapsChanged) {
    if (sameName >= 0) {
        definitions[static_cast<std::size_t>(sameName)] = incoming;
        return std::string("[WARNING]Existing ") + kind.replaced + ": " + incoming.name + " was replaced\n";
    }
    const int free = firstFreeSlot(definitions);
    if (free < 0) {
        return std::string("[ERROR]No room to append ") + kind.noRoom + ": " + incoming.name + "\n";
    }
    definitions[static_cast<std::size_t>(free)] = incoming;
    mapsChanged = true;
    return std::string();
}

} // namespace

bool SDConfiguration::append(const std::string& path) {
    letGoOfPresses();
    // Too large for the stack: 512 key definitions and 64 multi-encoders.
    const auto incoming = std::make_unique<SDConfiguration>();
    incoming->load(path);
    comments += incoming->comments;
    std::string results;
    for (const SDKeyDefinition& key : incoming->keys) {
        if (key.hasContent()) {
            appendKey(key, results);
        }
    }
    for (const SDMultiEncoder& multiEncoder : incoming->multiEncoders) {
        if (multiEncoder.hasContent()) {
            appendMultiEncoder(multiEncoder, results);
        }
    }
    for (const ExpressiveCommand& command : incoming->expressiveCommands) {
        expressiveCommands.push_back(command);
    }
    rebuildNameMaps();
    if (results.empty()) {
        return true;
    }
    showMessageBox("Append Results", "%s", results.c_str());
    return false;
}

void SDConfiguration::appendKey(const SDKeyDefinition& key, std::string& results) {
    bool mapsChanged = false;
    results += mergeDefinition(keys, findKey(key.name), key, kKeyKind, mapsChanged);
    if (mapsChanged) {
        rebuildNameMaps();
    }
}

void SDConfiguration::appendMultiEncoder(const SDMultiEncoder& multiEncoder, std::string& results) {
    bool mapsChanged = false;
    results += mergeDefinition(multiEncoders, findMultiEncoder(multiEncoder.name), multiEncoder, kEncoderKind,
                               mapsChanged);
    if (mapsChanged) {
        rebuildNameMaps();
    }
}
