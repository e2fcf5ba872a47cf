#include "plugin/editor/streamdeck/SDListActions.h"

#include "plugin/base/MessageBoxes.h"
#include "plugin/base/Utilities.h"
#include "plugin/streamdeck/StreamDeckManager.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

template <typename Definition>
bool sdListPassesFilter(const Definition& definition, const SDListFilter& filter) {
    if (!(definition.hasContent() ? filter.showDefined : filter.showUndefined)) {
        return false;
    }
    return filter.text.empty() || containsIgnoreCase(definition.name, filter.text) ||
           containsIgnoreCase(definition.comments, filter.text) ||
           containsIgnoreCase(definition.tag, filter.text);
}

template <typename Definition> const std::string& sdListSortText(const Definition& definition, int sortBy) {
    if (sortBy == kSDSortByTag) {
        return definition.tag;
    }
    return definition.name.empty() ? definition.displayName : definition.name;
}

template <typename Definition>
std::vector<int> sdListShownRows(const std::vector<Definition>& definitions, const SDListFilter& filter,
                                 int sortBy) {
    std::vector<int> rows;
    rows.reserve(definitions.size());
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        if (sdListPassesFilter(definitions[i], filter)) {
            rows.push_back(static_cast<int>(i));
        }
    }
    // Index order is already the order of the "%03d" texts.
    if (sortBy == kSDSortByFunctionName || sortBy == kSDSortByTag) {
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            // std::string compares bytes as unsigned characters.
            return sdListSortText(definitions[static_cast<std::size_t>(a)], sortBy) <
                   sdListSortText(definitions[static_cast<std::size_t>(b)], sortBy);
        });
    }
    return rows;
}

template <typename Definition> bool sdListMove(std::vector<Definition>& definitions, int source, int target) {
    const int count = static_cast<int>(definitions.size());
    if (source < 0 || target < 0 || source >= count || target >= count || source == target) {
        return false;
    }
    const Definition moved = definitions[static_cast<std::size_t>(source)];
    const int step = source > target ? -1 : 1;
    for (int i = source; i != target; i += step) {
        definitions[static_cast<std::size_t>(i)] = definitions[static_cast<std::size_t>(i + step)];
    }
    definitions[static_cast<std::size_t>(target)] = moved;
    return true;
}

template <typename Definition>
int sdListDuplicateIndex(const std::vector<Definition>& definitions, const std::map<std::string, int>& byName,
                         int index) {
    if (index < 0 || index >= static_cast<int>(definitions.size())) {
        return -1;
    }
    const std::string& name = definitions[static_cast<std::size_t>(index)].name;
    if (name.empty()) {
        return -1;
    }
    const auto found = byName.find(name);
    return found != byName.end() && found->second != index ? found->second : -1;
}

template <typename Definition>
std::vector<int> sdAppendSourceRows(const std::vector<Definition>& definitions, const std::string& filter) {
    std::vector<int> rows;
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        const Definition& definition = definitions[i];
        if (definition.hasContent() && (filter.empty() || containsIgnoreCase(definition.name, filter) ||
                                        containsIgnoreCase(definition.comments, filter))) {
            rows.push_back(static_cast<int>(i));
        }
    }
    return rows;
}

template <typename Definition> int sdFirstFree(const std::vector<Definition>& definitions) {
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        if (!definitions[i].hasContent()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool sdValidIndex(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

template <typename Definition>
int sdAppendFromSource(SDConfiguration& document, std::vector<Definition>& targets,
                       std::vector<Definition>& sources, int sourceIndex, bool asNew) {
    if (!sdValidIndex(sourceIndex, sources.size())) {
        return -1;
    }
    const int slot = sdFirstFree(targets);
    if (slot < 0) {
        queueMessageBox("Error", "No Free Slots");
        return -1;
    }
    Definition& target = targets[static_cast<std::size_t>(slot)];
    Definition& copied = sources[static_cast<std::size_t>(sourceIndex)];
    target = copied;
    if (asNew) {
        target.name = "New " + target.name;
    }
    copied.reset(0);
    document.rebuildNameMaps();
    return slot;
}

template <typename Definition>
bool sdReplaceFromSource(SDConfiguration& document, std::vector<Definition>& targets, int targetIndex,
                         std::vector<Definition>& sources, int sourceIndex) {
    if (!sdValidIndex(sourceIndex, sources.size()) || !sdValidIndex(targetIndex, targets.size())) {
        return false;
    }
    Definition& target = targets[static_cast<std::size_t>(targetIndex)];
    Definition& copied = sources[static_cast<std::size_t>(sourceIndex)];
    target = copied;
    copied.reset(0);
    document.rebuildNameMaps();
    return true;
}

template <typename Definition>
bool sdIdentical(const std::vector<Definition>& targets, int targetIndex,
                 const std::vector<Definition>& sources, int sourceIndex) {
    return sdValidIndex(sourceIndex, sources.size()) && sdValidIndex(targetIndex, targets.size()) &&
           targets[static_cast<std::size_t>(targetIndex)].fingerprint ==
               sources[static_cast<std::size_t>(sourceIndex)].fingerprint;
}

int sdSourceKeyTarget(const SDConfiguration& document, const SDConfiguration& source, int sourceIndex) {
    return sdValidIndex(sourceIndex, source.keys.size())
               ? document.findKey(source.keys[static_cast<std::size_t>(sourceIndex)].name)
               : -1;
}

int sdSourceMultiEncoderTarget(const SDConfiguration& document, const SDConfiguration& source,
                               int sourceIndex) {
    return sdValidIndex(sourceIndex, source.multiEncoders.size())
               ? document.findMultiEncoder(source.multiEncoders[static_cast<std::size_t>(sourceIndex)].name)
               : -1;
}

} // namespace

std::vector<int> definitionListKeyRows(const SDConfiguration& document, const SDListFilter& filter,
                                       int sortBy) {
    return sdListShownRows(document.keys, filter, sortBy);
}

std::vector<int> definitionListMultiEncoderRows(const SDConfiguration& document, const SDListFilter& filter,
                                                int sortBy) {
    return sdListShownRows(document.multiEncoders, filter, sortBy);
}

bool moveKey(SDConfiguration& document, int source, int target) {
    if (!sdListMove(document.keys, source, target)) {
        return false;
    }
    document.rebuildNameMaps();
    return true;
}

bool moveMultiEncoder(SDConfiguration& document, int source, int target) {
    if (!sdListMove(document.multiEncoders, source, target)) {
        return false;
    }
    document.rebuildNameMaps();
    return true;
}

void goToKey(StreamDeckManager& manager, int index) {
    if (sdValidIndex(index, SDConfiguration::kKeyCount)) {
        manager.getConfiguration().selectedKey = index;
        manager.activityKeyPending = true;
    }
}

void goToMultiEncoder(StreamDeckManager& manager, int index) {
    if (sdValidIndex(index, SDConfiguration::kMultiEncoderCount)) {
        manager.getConfiguration().selectedMultiEncoder = index;
        manager.activityEncoderPending = true;
    }
}

void clearKey(SDConfiguration& document, int index) {
    if (!sdValidIndex(index, document.keys.size())) {
        return;
    }
    SDKeyDefinition& key = document.keys[static_cast<std::size_t>(index)];
    key.reset(index);
    document.rebuildNameMaps();
}

int duplicateKeyIndex(const SDConfiguration& document, int index) {
    return sdListDuplicateIndex(document.keys, document.keyIndexByName, index);
}

std::vector<int> appendSourceKeyRows(const SDConfiguration& source, const std::string& filter) {
    return sdAppendSourceRows(source.keys, filter);
}

std::vector<int> appendSourceMultiEncoderRows(const SDConfiguration& source, const std::string& filter) {
    return sdAppendSourceRows(source.multiEncoders, filter);
}

std::vector<ExpressiveCommand*> appendSourceExpressiveCommands(SDConfiguration& source,
                                                               const std::string& filter) {
    std::vector<ExpressiveCommand*> commands;
    for (ExpressiveCommand& command : source.expressiveCommands) {
        if (!command.Name.empty() && (filter.empty() || containsIgnoreCase(command.Name, filter) ||
                                      containsIgnoreCase(command.Comments, filter))) {
            commands.push_back(&command);
        }
    }
    return commands;
}

int firstFreeKey(const SDConfiguration& document) {
    return sdFirstFree(document.keys);
}

int firstFreeMultiEncoder(const SDConfiguration& document) {
    return sdFirstFree(document.multiEncoders);
}

int appendKeyFromSource(SDConfiguration& document, SDConfiguration& source, int sourceIndex, bool asNew) {
    return sdAppendFromSource(document, document.keys, source.keys, sourceIndex, asNew);
}

int appendMultiEncoderFromSource(SDConfiguration& document, SDConfiguration& source, int sourceIndex,
                                 bool asNew) {
    return sdAppendFromSource(document, document.multiEncoders, source.multiEncoders, sourceIndex, asNew);
}

bool replaceKeyFromSource(SDConfiguration& document, SDConfiguration& source, int sourceIndex) {
    return sdReplaceFromSource(document, document.keys, sdSourceKeyTarget(document, source, sourceIndex),
                               source.keys, sourceIndex);
}

bool replaceMultiEncoderFromSource(SDConfiguration& document, SDConfiguration& source, int sourceIndex) {
    return sdReplaceFromSource(document, document.multiEncoders,
                               sdSourceMultiEncoderTarget(document, source, sourceIndex),
                               source.multiEncoders, sourceIndex);
}

ExpressiveCommand* findExpressiveCommand(SDConfiguration& document, const std::string& name) {
    for (ExpressiveCommand& command : document.expressiveCommands) {
        if (command.Name == name) {
            return &command;
        }
    }
    return nullptr;
}

void appendExpressiveCommandFromSource(SDConfiguration& document, ExpressiveCommand& sourceCommand,
                                       bool asNew) {
    document.expressiveCommands.push_back(sourceCommand);
    if (asNew) {
        document.expressiveCommands.back().Name = "New " + sourceCommand.Name;
    }
    sourceCommand.reset();
}

bool replaceExpressiveCommandFromSource(SDConfiguration& document, ExpressiveCommand& sourceCommand) {
    ExpressiveCommand* target = findExpressiveCommand(document, sourceCommand.Name);
    if (target == nullptr || target == &sourceCommand) {
        return false;
    }
    *target = sourceCommand;
    sourceCommand.reset();
    return true;
}

bool keyIsIdentical(const SDConfiguration& document, const SDConfiguration& source, int sourceIndex) {
    return sdIdentical(document.keys, sdSourceKeyTarget(document, source, sourceIndex), source.keys,
                       sourceIndex);
}

bool multiEncoderIsIdentical(const SDConfiguration& document, const SDConfiguration& source,
                             int sourceIndex) {
    return sdIdentical(document.multiEncoders, sdSourceMultiEncoderTarget(document, source, sourceIndex),
                       source.multiEncoders, sourceIndex);
}

bool expressiveCommandIsIdentical(SDConfiguration& document, const ExpressiveCommand& sourceCommand) {
    const ExpressiveCommand* target = findExpressiveCommand(document, sourceCommand.Name);
    return target != nullptr && target->fingerprint == sourceCommand.fingerprint;
}
