#include "plugin/core/HeldKeyPresses.h"

#include "plugin/devices/KeySources.h"
#include "plugin/model/ExpressiveCommand.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The Dual Trigger commands whose press half ran are kept as they were pressed, each a copy of
// its own: while the key is held the editors may add, move, delete or replace the commands of
// the lists, and other keys may hold the same command; the release half runs once, at the
// release, from the copy.
struct KeyPressRecord {
    KeyPressPlace place;
    std::vector<std::unique_ptr<ExpressiveCommand>> dueReleases;
};

// The presses held now, a few at most.
std::vector<KeyPressRecord>& records() {
    static std::vector<KeyPressRecord> held;
    return held;
}

std::vector<KeyPressRecord>::iterator recordOf(int source, int key) {
    std::vector<KeyPressRecord>& held = records();
    return std::find_if(held.begin(), held.end(), [&](const KeyPressRecord& record) {
        return record.place.source == source && record.place.key == key;
    });
}

bool isOpen(const KeyPadConfiguration* configuration) {
    if (configuration == nullptr || !KeyPadConfigurationManager::exists()) {
        return false;
    }
    const std::vector<KeyPadConfiguration*> open =
        KeyPadConfigurationManager::getInstance()->openConfigurations();
    return std::find(open.begin(), open.end(), configuration) != open.end();
}

// The key the press ran, in the configuration and layer it ran in; none once that configuration
// was closed (closing it ended the key's commands).
KeyPadKey* pressedKey(const KeyPressPlace& place) {
    if (!isOpen(place.configuration)) {
        return nullptr;
    }
    KeyPadUnit* unit = place.configuration->usedUnit(place.unit);
    return unit != nullptr ? &unit->key(place.layer, place.key) : nullptr;
}

void endBegunCommands(CommandSet& set) {
    for (KeyCommand& command : set.commands) {
        if (command.active) {
            command.release();
        }
    }
}

// The record is out of the table before anything runs: a command run here may reload, which
// ends every press.
void endPress(const KeyPressRecord& record) {
    if (KeyPadKey* key = pressedKey(record.place)) {
        endBegunCommands(key->defaultCommandSet);
        endBegunCommands(key->trueCommandSet);
    }
    for (const std::unique_ptr<ExpressiveCommand>& command : record.dueReleases) {
        command->evaluateHalf(false);
    }
}

} // namespace

void recordKeyPress(const KeyPressPlace& place) {
    if (!isKeySource(place.source) || place.key < 0 || place.key >= kKeyPadKeyCount) {
        return;
    }
    endKeyPress(place.source, place.key);
    records().push_back(KeyPressRecord{place, {}});
}

void recordDualTriggerPress(int source, int key, const ExpressiveCommand& command) {
    const auto record = recordOf(source, key);
    if (record != records().end()) {
        record->dueReleases.push_back(std::make_unique<ExpressiveCommand>(command));
    }
}

void endKeyPress(int source, int key) {
    const auto found = recordOf(source, key);
    if (found == records().end()) {
        return;
    }
    const KeyPressRecord record = std::move(*found);
    records().erase(found);
    endPress(record);
}

void letGoOfKeyPresses() {
    std::vector<KeyPressRecord> held;
    held.swap(records());
    for (const KeyPressRecord& record : held) {
        endPress(record);
    }
}
