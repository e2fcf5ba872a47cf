#include "plugin/core/KeyLeds.h"

#include "plugin/base/NumericCast.h"
#include "plugin/devices/XKeysDevice.h"
#include "plugin/model/DatarefReadScope.h"
#include "plugin/model/KeyModelRevision.h"
#include "plugin/model/KeyModelServices.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/model/LogicValueSnapshot.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr int kLedColours = 2;
constexpr int kBlue = 0;
constexpr int kRed = 1;

using LedTestResults = std::array<bool, KeyPadKey::kLedTestCount>;

// The logic dataref's value as read once for one key's refresh, for its four tests.
LogicValueSnapshot& logicValueSnapshot() {
    static LogicValueSnapshot snapshot;
    return snapshot;
}

int (&ledStateTable())[kKeyPadUnitCount][kLedColours][kKeyPadKeyCount] {
    static int table[kKeyPadUnitCount][kLedColours][kKeyPadKeyCount] = {};
    return table;
}

bool inTable(int unit, int colour, int key) {
    return unit >= 0 && unit < kKeyPadUnitCount && colour >= 0 && colour < kLedColours && key >= 0 &&
           key < kKeyPadKeyCount;
}

int currentLayer(const KeyPadUnit& unit) {
    return unit.currentShift >= 0 && unit.currentShift < kKeyPadLayerCount ? unit.currentShift : 0;
}

// With a bound logic dataref each test evaluates against the value just read; without one a test
// holds when its Compare Value reads as a non-zero integer.
LedTestResults evaluateLedTests(KeyPadKey& key, NewDataRef* value) {
    LedTestResults results{};
    for (int test = 0; test < KeyPadKey::kLedTestCount; ++test) {
        LogicTest& logic = key.ledTests[static_cast<size_t>(test)];
        results[static_cast<size_t>(test)] =
            value != nullptr ? logic.evaluate(value) : leadingInteger(logic.getCompareValue()) != 0;
    }
    return results;
}

// On wins over blink.
int ledState(bool on, bool blink) {
    return on ? 1 : blink ? 2 : 0;
}

void sendLedState(int unit, int keyIndex, int colour, int state, int& stored) {
    if (state == stored) {
        return;
    }
    setXKeysLed(unit, keyIndex, colour, state);
    stored = state;
    ledStateTable()[unit][colour][keyIndex] = state;
}

// What one refresh pass decides once for all keys.
struct RefreshPass {
    bool full = false;
    // An open editor shows each test's description, which only an evaluation writes.
    bool evaluateEveryKey = false;
    // Taken at the start: a record made on first use during the pass only costs one more
    // evaluation next time.
    uint64_t revision = 0;
};

void refreshKey(int unit, int keyIndex, KeyPadKey& key, const RefreshPass& pass) {
    // The same reads giving the same values at the same model revision: the same results, so
    // nothing to evaluate and nothing to send.
    if (!pass.full && !pass.evaluateEveryKey && key.ledTestInputs.unchangedAt(pass.revision)) {
        return;
    }
    const bool bound = key.logicDataref.isValid();
    if (!bound && !pass.full) {
        return;
    }
    bool changed = pass.full;
    const LedTestResults results = evaluateRecordingInputs(key.ledTestInputs, pass.revision, [&key, bound] {
        NewDataRef* value = nullptr;
        if (bound) {
            const DatarefValue read = key.logicDataref.getValue();
            key.lastLogicValue = read.integer;
            logicValueSnapshot().take(key.logicDataref, read);
            value = &logicValueSnapshot();
        }
        return evaluateLedTests(key, value);
    });
    if (bound) {
        changed = changed || results != key.ledTestResults;
        key.ledTestResults = results;
    } else {
        key.ledTestInputs.revision = 0;
    }
    if (!changed) {
        return;
    }
    sendLedState(unit, keyIndex, kBlue, ledState(results[KeyPadKey::kBlueOn], results[KeyPadKey::kBlueBlink]),
                 key.blueLedState);
    sendLedState(unit, keyIndex, kRed, ledState(results[KeyPadKey::kRedOn], results[KeyPadKey::kRedBlink]),
                 key.redLedState);
}

// Everything off, so that the refresh sends every lit LED again.
void forgetLedStates(KeyPadConfiguration& configuration) {
    allXKeysLedsOff();
    clearLedStateTable();
    for (int unitIndex = 0; unitIndex < kKeyPadUnitCount; ++unitIndex) {
        KeyPadUnit* unit = configuration.usedUnit(unitIndex);
        if (unit != nullptr) {
            for (int keyIndex = 0; keyIndex < kKeyPadKeyCount; ++keyIndex) {
                KeyPadKey& key = unit->key(currentLayer(*unit), keyIndex);
                key.blueLedState = 0;
                key.redLedState = 0;
            }
        }
        setXKeysShiftIndicator(std::as_const(configuration).unit(unitIndex).currentShift, unitIndex);
    }
}

} // namespace

void updateKeyLeds(bool full) {
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    if (full) {
        forgetLedStates(configuration);
    }
    const DatarefReadScope readsOnce;
    RefreshPass pass;
    pass.full = full;
    pass.evaluateEveryKey = editorWantsDescriptions();
    pass.revision = keyModelRevision();
    for (int unitIndex = 0; unitIndex < kKeyPadUnitCount; ++unitIndex) {
        KeyPadUnit* unit = configuration.usedUnit(unitIndex);
        if (unit == nullptr)
            continue; // nothing defined
        const int layer = currentLayer(*unit);
        for (int keyIndex = 0; keyIndex < kKeyPadKeyCount; ++keyIndex) {
            KeyPadKey& key = unit->key(layer, keyIndex);
            if (key.defined) {
                refreshKey(unitIndex, keyIndex, key, pass);
            }
        }
    }
}

int getLedState(int unit, int colour, int key) {
    return inTable(unit, colour, key) ? ledStateTable()[unit][colour][key] : 0;
}

void setLedState(int unit, int colour, int key, int state) {
    if (inTable(unit, colour, key)) {
        ledStateTable()[unit][colour][key] = state;
    }
}

void clearLedStateTable() {
    std::memset(ledStateTable(), 0, sizeof(ledStateTable()));
}
