#pragma once
#include "plugin/model/PendingPress.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

struct SDKeyDefinition;
struct SDMultiEncoder;

// Where a Stream Deck press comes from: a context on a device the companion announced, or one of
// the editor's test buttons. Two contexts bound to one name are two places.
struct SDPressPlace {
    std::string device;
    std::string context;
    bool editor = false;

    bool operator<(const SDPressPlace& other) const {
        return std::tie(editor, device, context) < std::tie(other.editor, other.device, other.context);
    }
};

// The editor's "Test Key" and dial test buttons.
SDPressPlace editorKeyTestPlace();
SDPressPlace editorDialTestPlace();

// What one place's presses began and what their releases need: a key's press, or a dial's press
// and its touch strip's tap, and a dial held for its long press.
struct SDPress {
    PendingPress key; // a key's commands, or a dial press's
    PendingPress touch;
    // A dial held. A dial of several encoders switches on a short press and fires its long press
    // once, after the delay, from the commands copied at the press: an edit of the definitions
    // meanwhile (a row of the list moved onto its own) changes nothing of it. The dial switched
    // is the one pressed, by its name (by its slot while unnamed), wherever the list has put it.
    bool dialHeld = false;
    std::string dialName;
    int dialSlot = -1;
    std::unique_ptr<ConditionalCommandItem> longPressItem;
    int64_t dialPressTime = 0;
    bool switchesEncoders = false;
    bool longPressFired = false;
};

// One record per place, so that a release ends what its own press began, from its record, and
// looks up no definition: the one pressed may have been edited, pasted over, cleared, moved or
// bound to another context since. Main thread only.
class SDPresses {
  public:
    // The dial definitions of the configuration that owns the records.
    explicit SDPresses(std::vector<SDMultiEncoder>& dials) : dials(dials) {}
    SDPresses(const SDPresses&) = delete;
    SDPresses& operator=(const SDPresses&) = delete;

    // "Key Down": a numeric entry, or the key's chosen command handed to the press machine.
    void pressKey(const SDPressPlace& place, SDKeyDefinition& key);
    // "Key Up": the place's press, if any, is released.
    void releaseKey(const SDPressPlace& place);
    // "Dial Down" and "Dial Up"; one encoder holds its dial-press commands, several switch on a
    // short press and fire on a long one (see tick). The dial is one of the configuration's.
    void pressDial(const SDPressPlace& place, SDMultiEncoder& dial);
    void releaseDial(const SDPressPlace& place);
    // "Touch Tap": a completed tap of the shown encoder's touch strip.
    void tapTouchStrip(const SDPressPlace& place, SDMultiEncoder& dial, bool hold);
    // Fires the long press of every dial held past the delay, once; now in milliseconds.
    void fireLongPresses(int64_t now);
    // A dial whose long press fired is held: it stays on the encoder shown.
    bool holdsFiredLongPress(const SDMultiEncoder& dial) const;

    // What the place's presses began ends, once, and its dial is no longer held: its release
    // then runs nothing. The records stay, since a command run by an ending may be running from
    // one of them.
    void letGo(const SDPressPlace& place);
    void letGoOfAll();
    // Between frames' commands: the records with nothing listed and no dial held go.
    void dropIdle();

    // The place's record, or null.
    const SDPress* find(const SDPressPlace& place) const;
    std::size_t size() const { return records.size(); }

  private:
    SDPress& recordOf(const SDPressPlace& place);
    SDPress* findRecord(const SDPressPlace& place);
    // The definition of the dial the record holds, where it is now; null when none is.
    SDMultiEncoder* heldDial(const SDPress& record) const;

    std::vector<SDMultiEncoder>& dials;

    // Records stay at their address: the active-press list points at their presses, and a
    // command may run from a record's copy of its item.
    std::map<SDPressPlace, std::unique_ptr<SDPress>> records;
};
