#include "plugin/core/HeldKeyPresses.h"

#include "plugin/core/ExpressiveCommandLookup.h"
#include "plugin/model/ExpressiveCommand.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// The editor may move, rename or drop expressive commands while a key is held: the address is
// trusted only while an open configuration still holds a command of that name there.
struct DueRelease {
    ExpressiveCommand* command = nullptr;
    std::string name;
};

struct KeyPressRecord {
    bool held = false;
    KeyPressPlace place;
    std::vector<DueRelease> dueReleases;
};

using KeyPressRecords = std::array<KeyPressRecord, kKeyPadUnitCount * kKeyPadKeyCount>;

KeyPressRecords& records() {
    static KeyPressRecords table;
    return table;
}

KeyPressRecord* recordOf(int unit, int key) {
    if (unit < 0 || unit >= kKeyPadUnitCount || key < 0 || key >= kKeyPadKeyCount) {
        return nullptr;
    }
    return &records()[static_cast<size_t>(unit * kKeyPadKeyCount + key)];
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

bool isLive(const DueRelease& release) {
    std::vector<ExpressiveCommand*> commands;
    collectOpenExpressiveCommands(commands);
    return std::find(commands.begin(), commands.end(), release.command) != commands.end() &&
           release.command->Name == release.name;
}

void runDueRelease(const DueRelease& release) {
    if (isLive(release) && release.command->DualTrigger && release.command->keyDownLatch) {
        release.command->evaluate(false);
        release.command->keyDownLatch = false;
    }
}

void endPress(KeyPressRecord& record) {
    if (!record.held) {
        return;
    }
    // Taken out before anything runs: a command run here may reload, which ends every press.
    const KeyPressPlace place = record.place;
    std::vector<DueRelease> due;
    due.swap(record.dueReleases);
    record.held = false;
    if (KeyPadKey* key = pressedKey(place)) {
        endBegunCommands(key->defaultCommandSet);
        endBegunCommands(key->trueCommandSet);
    }
    for (const DueRelease& release : due) {
        runDueRelease(release);
    }
}

} // namespace

void recordKeyPress(const KeyPressPlace& place) {
    KeyPressRecord* record = recordOf(place.unit, place.key);
    if (record == nullptr) {
        return;
    }
    endPress(*record);
    record->held = true;
    record->place = place;
    record->dueReleases.clear();
}

void recordDualTriggerPress(int unit, int key, ExpressiveCommand& command) {
    KeyPressRecord* record = recordOf(unit, key);
    if (record != nullptr && record->held) {
        record->dueReleases.push_back(DueRelease{&command, command.Name});
    }
}

void endKeyPress(int unit, int key) {
    if (KeyPressRecord* record = recordOf(unit, key)) {
        endPress(*record);
    }
}

void endEveryKeyPress() {
    for (KeyPressRecord& record : records()) {
        endPress(record);
    }
}
