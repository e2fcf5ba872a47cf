#include "plugin/streamdeck/SDPresses.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/streamdeck/SDEncoder.h"
#include "plugin/streamdeck/SDKeyDefinition.h"
#include "plugin/streamdeck/SDKeyPress.h"

#include "common/Clock.h"

#include <iterator>

namespace {
void endDialHold(SDPress& record) {
    record.dial = nullptr;
    record.dialPressTime = 0;
    record.switchesEncoders = false;
    record.longPressFired = false;
}

void endRecord(SDPress& record) {
    endDialHold(record);
    removePendingPress(&record.key);
    removePendingPress(&record.touch);
}
} // namespace

SDPressPlace editorKeyTestPlace() {
    return SDPressPlace{"", "key test", true};
}

SDPressPlace editorDialTestPlace() {
    return SDPressPlace{"", "dial test", true};
}

SDPress& SDPresses::recordOf(const SDPressPlace& place) {
    std::unique_ptr<SDPress>& record = records[place];
    if (!record) {
        record = std::make_unique<SDPress>();
    }
    return *record;
}

SDPress* SDPresses::findRecord(const SDPressPlace& place) {
    const auto found = records.find(place);
    return found != records.end() ? found->second.get() : nullptr;
}

const SDPress* SDPresses::find(const SDPressPlace& place) const {
    const auto found = records.find(place);
    return found != records.end() ? found->second.get() : nullptr;
}

void SDPresses::pressKey(const SDPressPlace& place, SDKeyDefinition& key) {
    key.press(recordOf(place).key);
}

void SDPresses::releaseKey(const SDPressPlace& place) {
    if (SDPress* record = findRecord(place)) {
        releaseStreamDeckPress(record->key);
    }
}

void SDPresses::pressDial(const SDPressPlace& place, SDMultiEncoder& dial) {
    SDPress& record = recordOf(place);
    record.dial = &dial;
    record.dialPressTime = getElapsedMilliSeconds();
    record.switchesEncoders = dial.encoders.size() >= 2;
    record.longPressFired = false;
    dial.lastActivity = record.dialPressTime;
    if (dial.encoders.size() == 1) {
        dial.encoders.front().beginDialPress(record.key, false);
    }
}

void SDPresses::releaseDial(const SDPressPlace& place) {
    SDPress* record = findRecord(place);
    if (record == nullptr || record->dial == nullptr) {
        return; // never pressed, or a change of state ended the press
    }
    SDMultiEncoder& dial = *record->dial;
    const int64_t now = getElapsedMilliSeconds();
    // A long press that fired was a whole tap: nothing of it waits for the release.
    if (!record->switchesEncoders) {
        releaseStreamDeckPress(record->key);
    } else if (!record->longPressFired && now - record->dialPressTime < GlobalSettings().longPressDelay) {
        dial.current();
        dial.currentEncoder = (dial.currentEncoder + 1) % dial.encoders.size();
    }
    endDialHold(*record);
    dial.lastActivity = now;
}

void SDPresses::tapTouchStrip(const SDPressPlace& place, SDMultiEncoder& dial, bool hold) {
    dial.current();
    dial.logicEncoder().touchTap(recordOf(place).touch, hold);
}

void SDPresses::fireLongPresses(int64_t now) {
    std::vector<SDPressPlace> due;
    for (const auto& [place, record] : records) {
        if (record->dial != nullptr && record->switchesEncoders && !record->longPressFired &&
            now - record->dialPressTime > GlobalSettings().longPressDelay) {
            due.push_back(place);
        }
    }
    // A command the long press runs may end every press: each record is found again.
    for (const SDPressPlace& place : due) {
        SDPress* record = findRecord(place);
        if (record == nullptr || record->dial == nullptr || record->longPressFired) {
            continue;
        }
        record->longPressFired = true;
        SDMultiEncoder& dial = *record->dial;
        if (dial.encoders.size() >= 2) {
            dial.current();
            dial.logicEncoder().beginDialPress(record->key, true);
        }
    }
}

bool SDPresses::holdsFiredLongPress(const SDMultiEncoder& dial) const {
    for (const auto& [place, record] : records) {
        if (record->dial == &dial && record->longPressFired) {
            return true;
        }
    }
    return false;
}

void SDPresses::end(const SDPressPlace& place) {
    if (SDPress* record = findRecord(place)) {
        endRecord(*record);
    }
}

void SDPresses::endAll() {
    std::vector<SDPressPlace> places;
    for (const auto& [place, record] : records) {
        places.push_back(place);
    }
    // A command run by one ending may end the others: each record is found again.
    for (const SDPressPlace& place : places) {
        if (SDPress* record = findRecord(place)) {
            endRecord(*record);
        }
    }
}

void SDPresses::dropIdle() {
    for (auto record = records.begin(); record != records.end();) {
        const SDPress& press = *record->second;
        const bool idle =
            press.dial == nullptr && !isPendingPressListed(&press.key) && !isPendingPressListed(&press.touch);
        record = idle ? records.erase(record) : std::next(record);
    }
}
