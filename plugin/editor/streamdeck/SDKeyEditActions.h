#pragma once
#include "plugin/editor/streamdeck/SDListActions.h"
#include "plugin/model/ConditionalCommandItem.h"
#include "plugin/model/KeyPadColorSet.h"
#include "plugin/model/KeyPadConditionalCommandSet.h"
#include "plugin/streamdeck/SDConfiguration.h"

#include <string>

// What the "Key Definitions" tab does to the Stream Deck document, without drawing. Every change
// of a name, prefix or whole key rebuilds the document's name maps. Main thread only.

// 0..511: anything outside ends at the nearer end.
int clampKeyIndex(int index);
// The selected key, its index clamped first (a file or an Activity press may have set any value).
SDKeyDefinition& selectedKeyOf(SDConfiguration& document);
void selectKey(SDConfiguration& document, int index);

// The Name as typed; the maps are rebuilt even when another key has the name (the first keeps it).
void renameKey(SDConfiguration& document, int index, const std::string& name);
// The per-frame prefix rule on the key; true when it emptied both Name and Prefix.
bool keepKeyPrefix(SDConfiguration& document, int index);
bool offersKeyPrefix(const SDConfiguration& document, int index);
// "Add Prefix"; false (nothing changed) when it is not offered.
bool addKeyPrefix(SDConfiguration& document, int index);

// "Copy Key": the clipboard gets the key.
void copyKey(SDConfiguration& document, int index, SDKeyDefinition& clipboard);
bool offersKeyPaste(const SDKeyDefinition& clipboard);
// "Paste Key": the clipboard over the key, named "<name> Copy". False (nothing changed) when the
// clipboard has no content. A press of the overwritten key goes on to its release.
bool pasteKey(SDConfiguration& document, int index, const SDKeyDefinition& clipboard);

// Every Stream Deck key item offers "Enable Long Press".
void offerLongPress(KeyPadConditionalCommandSet& commands);
// Turning it off forgets the long-press commands, so turning it on again starts empty.
void setEnableLongPress(ConditionalCommandItem& item, bool enabled);
// "Paste" of a conditional command is offered when the copy holds a command or a Static Speech.
bool offersCommandPaste(const ConditionalCommandItem& copied);

// "Background Image Mode" 0..2 (None, Single, Dual); others are refused.
bool setKeyBackgroundMode(ColorItem& item, int mode);
// "Paste BackGround Image" is offered when the copied image has a texture.
bool offersBackgroundPaste(const ColorItem& copied);
// False (nothing changed) when not offered or no item is selected.
bool pasteBackground(KeyPadColorSet& backgrounds, const ColorItem& copied);
