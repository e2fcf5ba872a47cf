/*
 * Keeps one heap record per place in a map, so records keep their address while the active-press
 * list points into them. Presses create records through recordOf. Releases only look records up,
 * so a release without a press does nothing. A dial of several encoders is held by name and slot.
 * fireLongPresses runs its copied item once after the delay, and releaseDial switches encoder on a
 * short press. letGo ends records but keeps them; dropIdle later erases those with nothing listed
 * and no dial held.
 */
#include "plugin/streamdeck/SDPresses.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/streamdeck/SDEncoder.h"
#include "plugin/streamdeck/SDKeyDefinition.h"
#include "plugin/streamdeck/SDKeyPress.h"

#include "common/Clock.h"

#include <iterator>

namespace {
// Returns every dial field to the value SDPress starts with.
void endDialHold(SDPress& record) {
    record.dialHeld = false;
    record.dialName.clear();
    record.dialSlot = -1;
    record.longPressItem.reset();
    record.dialPressTime = 0;
    record.switchesEncoders = false;
    record.longPressFired = false;
}

// Compares addresses, so only an element of this vector has a slot. Any other dial gives -1, and
// heldDial then finds nothing.
int slotOf(const std::vector<SDMultiEncoder>& dials, const SDMultiEncoder& dial) {
    for (size_t slot = 0; slot < dials.size(); ++slot) {
        if (&dials[slot] == &dial) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

// Ends the dial hold first, then both pending presses.
void endRecord(SDPress& record) {
    endDialHold(record);
    letGoOfPendingPress(&record.key);
    letGoOfPendingPress(&record.touch);
}
} // namespace

SDPressPlace editorKeyTestPlace() {
    return SDPressPlace{"", "key test", true};
}

SDPressPlace editorDialTestPlace() {
    return SDPressPlace{"", "dial test", true};
}

SDPress& SDPresses::recordOf(const SDPressPlace& place) {
    // operator[] inserts a null pointer for a new place, which is filled below.
    std::unique_ptr<SDPress>& record = records[place];
    if (!record) {
        record = std::make_unique<SDPress>();
    }
    return *record;
}

SDMultiEncoder* SDPresses::heldDial(const SDPress& record) const {
    // A slot beyond the list's end (the list shrank) holds nothing.
    if (!record.dialHeld || record.dialSlot < 0 || static_cast<size_t>(record.dialSlot) >= dials.size()) {
        return nullptr;
    }
    SDMultiEncoder& pressed = dials[static_cast<size_t>(record.dialSlot)];
    // Same slot, same name. An unnamed dial still at its slot matches here, since both names are
    // empty.
    if (pressed.name == record.dialName) {
        return &pressed;
    }
    for (SDMultiEncoder& dial : dials) {
        // The search skips empty names, so an unnamed dial that moved is no longer found.
        if (!record.dialName.empty() && dial.name == record.dialName) {
            return &dial;
        }
    }
    return nullptr;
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
    // recordOf creates the place's record when it has none.
    key.press(recordOf(place).key);
}

void SDPresses::releaseKey(const SDPressPlace& place) {
    // findRecord creates nothing, so a release without a press leaves no record.
    if (SDPress* record = findRecord(place)) {
        releaseStreamDeckPress(record->key);
    }
}

void SDPresses::pressDial(const SDPressPlace& place, SDMultiEncoder& dial) {
    SDPress& record = recordOf(place);
    record.dialHeld = true;
    record.dialName = dial.name;
    record.dialSlot = slotOf(dials, dial);
    record.dialPressTime = getElapsedMilliSeconds();
    // Two or more encoders switch on a short press. One or none hold the key press.
    record.switchesEncoders = dial.encoders.size() >= 2;
    record.longPressFired = false;
    record.longPressItem.reset();
    dial.lastActivity = record.dialPressTime;
    if (dial.encoders.size() == 1) {
        // A single encoder's dial-press commands run on record.key until releaseDial releases it.
        dial.encoders.front().beginDialPress(record.key, false);
    } else if (record.switchesEncoders) {
        dial.current();
        if (const ConditionalCommandItem* item = dial.logicEncoder().dialPressItem()) {
            // Copied, so a later edit of the definitions cannot change or free what the long press
            // runs.
            record.longPressItem = std::make_unique<ConditionalCommandItem>(*item);
        }
    }
}

void SDPresses::releaseDial(const SDPressPlace& place) {
    SDPress* record = findRecord(place);
    if (record == nullptr || !record->dialHeld) {
        return; // never pressed, or a change of state ended the press
    }
    SDMultiEncoder* dial = heldDial(*record);
    const int64_t now = getElapsedMilliSeconds();
    // A long press that fired was a whole tap: nothing of it waits for the release.
    if (!record->switchesEncoders) {
        // One encoder or none: the press begun on record.key is released.
        releaseStreamDeckPress(record->key);
    } else if (dial != nullptr && !record->longPressFired &&
               now - record->dialPressTime < GlobalSettings().longPressDelay) {
        dial->current();
        // Short press: with 3 encoders and current 2, (2 + 1) % 3 gives 0.
        dial->currentEncoder = (dial->currentEncoder + 1) % dial->encoders.size();
    }
    // Ends the hold even when no dial is found, so the same release never runs twice.
    endDialHold(*record);
    if (dial != nullptr) {
        dial->lastActivity = now;
    }
}

void SDPresses::tapTouchStrip(const SDPressPlace& place, SDMultiEncoder& dial, bool hold) {
    dial.current();
    // Taps use the touch record, apart from the key press of the same place.
    dial.logicEncoder().touchTap(recordOf(place).touch, hold);
}

void SDPresses::fireLongPresses(int64_t now) {
    // Places are collected first, because running an item can change records while they are
    // walked.
    std::vector<SDPressPlace> due;
    for (const auto& [place, record] : records) {
        if (record->dialHeld && record->switchesEncoders && !record->longPressFired &&
            now - record->dialPressTime > GlobalSettings().longPressDelay) {
            due.push_back(place);
        }
    }
    // A command the long press runs may end every press: each record is found again.
    for (const SDPressPlace& place : due) {
        SDPress* record = findRecord(place);
        if (record == nullptr || !record->dialHeld || record->longPressFired) {
            continue;
        }
        // Set even without an item, so the release then switches nothing.
        record->longPressFired = true;
        if (record->longPressItem != nullptr) {
            // A completed tap: its press phase now, its release on the next frame.
            record->key.state = PendingPress::kReleasedEarly;
            record->key.longPress = false;
            appendActivePress(record->longPressItem.get(), &record->key);
        }
    }
}

bool SDPresses::holdsFiredLongPress(const SDMultiEncoder& dial) const {
    for (const auto& [place, record] : records) {
        // heldDial resolves the dial where it is now, and addresses are compared.
        if (record->longPressFired && heldDial(*record) == &dial) {
            return true;
        }
    }
    return false;
}

void SDPresses::letGo(const SDPressPlace& place) {
    if (SDPress* record = findRecord(place)) {
        endRecord(*record);
    }
}

void SDPresses::letGoOfAll() {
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
            !press.dialHeld && !isPendingPressListed(&press.key) && !isPendingPressListed(&press.touch);
        // erase returns the next iterator, so no iterator is used after its element goes.
        record = idle ? records.erase(record) : std::next(record);
    }
}
