#pragma once
#include "plugin/model/KeyPadKey.h"

#include <vector>

// The key detail panel's whole-key actions on the selected key (unit, key index, in the unit's
// current shift layer), without drawing. Each one that changes a key ends the commands it began
// and tells the configuration's watchers. Main thread only.
struct KeyDetailSelection {
    int unit = 0;
    int key = 0;
};

// The edited key; null for a selection outside 8 units x 256 keys.
KeyPadKey* selectedEditorKey(const KeyDetailSelection& selection);
// The clipboard becomes a copy of the key; nothing else changes.
void copyKeyToClipboard(const KeyDetailSelection& selection, KeyPadKey& clipboard);
// Whether paste is offered: the clipboard holds a key with content.
bool canPasteKey(const KeyPadKey& clipboard);
// The clipboard key over the edited key, when it has content.
void pasteKeyFromClipboard(const KeyDetailSelection& selection, const KeyPadKey& clipboard);
// The edited key emptied.
void clearEditorKey(const KeyDetailSelection& selection);
// The edited key copied over the key of the same index in the unit's other shift layer.
void copyKeyToOtherShift(const KeyDetailSelection& selection);

// The layer the panel shows for a unit: its shift, or 0 for an odd one.
int editorShownLayer(int unit);

// The tabs of the key detail, in order; some are shown only for some keys and units.
enum class KeyDetailTab {
    kLogicDataref,
    kPrimaryLeds,
    kCommands,
    kNumericDataref,
    kNumericSpeech,
    kFontColors,
    kKeyColors,
    kKeyLabel,
    kKeyComments,
};
// Numeric Speech only while the numeric dataref is bound; no colour or label tabs on a Hardware
// Unit, whose keys have neither.
std::vector<KeyDetailTab> shownKeyDetailTabs(const KeyPadKey& key, bool hardwareUnit);
const char* keyDetailTabLabel(KeyDetailTab tab);

// A Primary Leds check box without a logic dataref: ticked writes "1" (the test then passes),
// unticked empties the Compare Value.
void setLedTestTicked(LogicTest& test, bool ticked);
// "Use Conditions": ticking writes "1" into the Command Logic Test; unticking empties it and
// makes it an And test again.
void setUseConditionalCommands(KeyPadKey& key, bool use);
// A click test in the Command Logic Test of a Hardware Unit key, which has no click areas.
bool commandTestNeedsClickWarning(const KeyPadKey& key, bool hardwareUnit);
