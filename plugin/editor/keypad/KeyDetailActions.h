#pragma once
#include "plugin/model/KeyPadKey.h"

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
