#include "plugin/core/HeldKeyPresses.h"

#include "plugin/devices/KeySources.h"
#include "plugin/model/ExpressiveCommand.h"
#include "plugin/model/KeyPadUnit.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The Dual Trigger commands whose press half ran are kept as they were pressed, each a copy of
// its own: while the key is held the editors may add, move, delete or replace the commands of
// the lists, and other keys may hold the same command; the release half runs once, at the
// release, from the copy.
struct KeyPressRecord {
    int source = 0;
    int key = 0;
    CommandHolds holds;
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
        return record.source == source && record.key == key;
    });
}

// The record is out of the table before anything runs: a command run here may reload, which
// ends every press.
void endPress(KeyPressRecord& record) {
    record.holds.letGo();
    for (const std::unique_ptr<ExpressiveCommand>& command : record.dueReleases) {
        command->evaluateHalf(false);
    }
}

} // namespace

void recordKeyPress(int source, int key) {
    if (!isKeySource(source) || key < 0 || key >= kKeyPadKeyCount) {
        return;
    }
    releaseKeyPress(source, key);
    records().push_back(KeyPressRecord{source, key, {}, {}});
}

void holdKeyCommand(int source, int key, XPLMCommandRef command, CommandHold::Kind kind) {
    if (recordOf(source, key) == records().end()) {
        return;
    }
    // Taken before it is filed: the begin may run a command that lets go of every press.
    CommandHolds taken;
    taken.hold(command, kind);
    const auto record = recordOf(source, key);
    if (record != records().end()) {
        record->holds.take(taken);
    }
}

void recordDualTriggerPress(int source, int key, const ExpressiveCommand& command) {
    const auto record = recordOf(source, key);
    if (record != records().end()) {
        record->dueReleases.push_back(std::make_unique<ExpressiveCommand>(command));
    }
}

void releaseKeyPress(int source, int key) {
    const auto found = recordOf(source, key);
    if (found == records().end()) {
        return;
    }
    KeyPressRecord record = std::move(*found);
    records().erase(found);
    endPress(record);
}

void letGoOfKeyPresses() {
    std::vector<KeyPressRecord> held;
    held.swap(records());
    for (KeyPressRecord& record : held) {
        endPress(record);
    }
}
