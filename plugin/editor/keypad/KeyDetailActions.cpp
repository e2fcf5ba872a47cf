/*
 * Carries out the key detail panel's actions on the selected key and decides which detail tabs it
 * shows. A selection names a unit and a key. The layer comes from the unit's shift state: 1 picks
 * layer 1 and any other value layer 0. Out-of-range units or keys give no key. Every change to a
 * key goes through replaceKey, which copies the whole key, refreshes its defined flag and signals
 * configurationChanged; the logic-test setters signal the same service.
 */
#include "plugin/editor/keypad/KeyDetailActions.h"

#include "plugin/config/ConfigurationServices.h"
#include "plugin/model/KeyPadConfigurationManager.h"

namespace {

// Bounds checked against kKeyPadUnitCount and kKeyPadKeyCount, so getCurrentKey is only asked for
// a valid slot.
KeyPadKey* editorKeyInLayer(const KeyDetailSelection& selection, int layer) {
    if (selection.unit < 0 || selection.unit >= kKeyPadUnitCount || selection.key < 0 ||
        selection.key >= kKeyPadKeyCount) {
        return nullptr;
    }
    return getCurrentKey(selection.unit, layer, selection.key);
}

// A press held on the key keeps what it began: its record holds it.
void replaceKey(KeyPadKey& target, const KeyPadKey& source) {
    target = source;
    // Refreshed after the copy, so the flag follows the content just assigned.
    target.updateDefinedFlag();
    runConfigurationService(configurationServices().configurationChanged);
}

// A shift read from a file may be odd: anything but 1 shows layer 0.
int shownLayer(int unit) {
    return getUnitShiftState(unit) == 1 ? 1 : 0;
}

} // namespace

KeyPadKey* selectedEditorKey(const KeyDetailSelection& selection) {
    // Checks the unit before shownLayer reads its shift state.
    if (selection.unit < 0 || selection.unit >= kKeyPadUnitCount) {
        return nullptr;
    }
    return editorKeyInLayer(selection, shownLayer(selection.unit));
}

void copyKeyToClipboard(const KeyDetailSelection& selection, KeyPadKey& clipboard) {
    if (const KeyPadKey* key = selectedEditorKey(selection)) {
        // With no valid selection the clipboard keeps its previous key.
        clipboard = *key;
    }
}

bool canPasteKey(const KeyPadKey& clipboard) {
    return clipboard.hasContent();
}

void pasteKeyFromClipboard(const KeyDetailSelection& selection, const KeyPadKey& clipboard) {
    KeyPadKey* key = selectedEditorKey(selection);
    // An empty clipboard pastes nothing rather than clearing the key; clearing is done through
    // clearEditorKey.
    if (key != nullptr && canPasteKey(clipboard)) {
        replaceKey(*key, clipboard);
    }
}

void clearEditorKey(const KeyDetailSelection& selection) {
    if (KeyPadKey* key = selectedEditorKey(selection)) {
        // Clearing assigns a default-constructed key through the same path, so it too signals the
        // change.
        replaceKey(*key, KeyPadKey());
    }
}

void copyKeyToOtherShift(const KeyDetailSelection& selection) {
    KeyPadKey* key = selectedEditorKey(selection);
    if (key == nullptr) {
        return;
    }
    // The target is the layer opposite the shown one, e.g. shift 1 shows layer 1 and writes to
    // layer 0, while an odd shift of 3 shows layer 0 and writes to layer 1.
    const int otherLayer = shownLayer(selection.unit) == 0 ? 1 : 0;
    KeyPadKey* other = editorKeyInLayer(selection, otherLayer);
    // Skips the copy when both layers resolve to the same key.
    if (other != nullptr && other != key) {
        replaceKey(*other, *key);
    }
}

int editorShownLayer(int unit) {
    return shownLayer(unit);
}

std::vector<KeyDetailTab> shownKeyDetailTabs(const KeyPadKey& key, bool hardwareUnit) {
    // The order here is the tab order: four shared tabs, Numeric Speech only with a valid numeric
    // dataref, three appearance tabs only off hardware units, then Key Comments last. E.g. a
    // hardware unit without a numeric dataref gets five tabs.
    std::vector<KeyDetailTab> tabs{KeyDetailTab::kLogicDataref, KeyDetailTab::kPrimaryLeds,
                                   KeyDetailTab::kCommands, KeyDetailTab::kNumericDataref};
    if (key.numericDataref.isValid()) {
        tabs.push_back(KeyDetailTab::kNumericSpeech);
    }
    if (!hardwareUnit) {
        tabs.insert(tabs.end(),
                    {KeyDetailTab::kFontColors, KeyDetailTab::kKeyColors, KeyDetailTab::kKeyLabel});
    }
    tabs.push_back(KeyDetailTab::kKeyComments);
    return tabs;
}

const char* keyDetailTabLabel(KeyDetailTab tab) {
    switch (tab) {
    case KeyDetailTab::kLogicDataref:
        return "Logic Dataref";
    case KeyDetailTab::kPrimaryLeds:
        return "Primary Leds";
    case KeyDetailTab::kCommands:
        return "Commands";
    case KeyDetailTab::kNumericDataref:
        return "Numeric Dataref";
    case KeyDetailTab::kNumericSpeech:
        return "Numeric Speech";
    case KeyDetailTab::kFontColors:
        return "Font Colors";
    case KeyDetailTab::kKeyColors:
        return "Key Colors / Background";
    case KeyDetailTab::kKeyLabel:
        return "Key Label";
    case KeyDetailTab::kKeyComments:
        return "Key Comments";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

void setLedTestTicked(LogicTest& test, bool ticked) {
    test.setCompareValue(ticked ? "1" : "");
    runConfigurationService(configurationServices().configurationChanged);
}

void setUseConditionalCommands(KeyPadKey& key, bool use) {
    key.useConditionalCommands = use;
    if (use) {
        // Turning conditions off also resets the type to kAnd with no compare value, so turning
        // them on again does not bring back the earlier comparison.
        key.commandLogicTest.setCompareValue("1");
    } else {
        key.commandLogicTest.setCompareValue("");
        key.commandLogicTest.type = LogicTest::kAnd;
    }
    runConfigurationService(configurationServices().configurationChanged);
}

bool commandTestNeedsClickWarning(const KeyPadKey& key, bool hardwareUnit) {
    const int type = key.commandLogicTest.type;
    // The click types are taken as the range kLeftClick..kBottomClick of LogicTest's type values,
    // so any type numbered between them is flagged too.
    return hardwareUnit && key.useConditionalCommands && type >= LogicTest::kLeftClick &&
           type <= LogicTest::kBottomClick;
}
