/*
 * Free functions that apply the Key Definitions tab's edits to an SDConfiguration and to single
 * command and colour items. Every key access goes through keyAt, which clamps the index first, so
 * any int picks a real slot. After a change to a key's name, prefix or whole contents,
 * rebuildNameMaps runs so the name lookups match the edit. Copy and paste use a caller-held
 * SDKeyDefinition or ColorItem as the clipboard. Each paste checks its offers* predicate again, so
 * a paste with nothing to paste returns false and changes nothing.
 */
#include "plugin/editor/streamdeck/SDKeyEditActions.h"

#include "plugin/editor/keypad/ColorItemActions.h"
#include "plugin/editor/streamdeck/SDNameRules.h"

#include <algorithm>
#include <cstddef>

namespace {

// Relies on keys holding at least kKeyCount entries; an index of -3 reads key 0 and one past the
// end reads the last key.
SDKeyDefinition& keyAt(SDConfiguration& document, int index) {
    return document.keys[static_cast<std::size_t>(clampKeyIndex(index))];
}

const SDKeyDefinition& keyAt(const SDConfiguration& document, int index) {
    return document.keys[static_cast<std::size_t>(clampKeyIndex(index))];
}

// Either part is enough: a set with no commands but some static speech still counts as holding
// something.
bool holdsCommandOrSpeech(const CommandSet& set) {
    return !set.commands.empty() || !set.staticSpeech.empty();
}

} // namespace

int clampKeyIndex(int index) {
    // std::clamp maps negatives to 0 and anything at or past kKeyCount to kKeyCount - 1.
    return std::clamp(index, 0, SDConfiguration::kKeyCount - 1);
}

SDKeyDefinition& selectedKeyOf(SDConfiguration& document) {
    // The stored selection is written back clamped, so later reads of selectedKey agree with the
    // slot the returned reference points at.
    document.selectedKey = clampKeyIndex(document.selectedKey);
    return keyAt(document, document.selectedKey);
}

void selectKey(SDConfiguration& document, int index) {
    document.selectedKey = clampKeyIndex(index);
}

void renameKey(SDConfiguration& document, int index, const std::string& name) {
    // No uniqueness check is made here; the rebuild just makes the maps reflect whatever names the
    // keys now hold.
    keyAt(document, index).name = name;
    document.rebuildNameMaps();
}

bool keepKeyPrefix(SDConfiguration& document, int index) {
    SDKeyDefinition& key = keyAt(document, index);
    const PrefixRule rule = keepFunctionNamePrefix(key.name, key.prefix);
    // keepFunctionNamePrefix may edit name and prefix in place. Rebuilding only when it reports a
    // change keeps this repeated call from rebuilding the maps when nothing moved.
    if (rule != PrefixRule::kUnchanged) {
        document.rebuildNameMaps();
    }
    return rule == PrefixRule::kBothEmptied;
}

bool offersKeyPrefix(const SDConfiguration& document, int index) {
    const SDKeyDefinition& key = keyAt(document, index);
    return offersAddPrefix(key.name, key.prefix, document.prefix);
}

bool addKeyPrefix(SDConfiguration& document, int index) {
    // The offer is checked again here, so the prefix is added only while offersAddPrefix still
    // agrees for this key.
    if (!offersKeyPrefix(document, index)) {
        return false;
    }
    SDKeyDefinition& key = keyAt(document, index);
    addDocumentPrefix(key.name, key.prefix, document.prefix);
    document.rebuildNameMaps();
    return true;
}

void copyKey(SDConfiguration& document, int index, SDKeyDefinition& clipboard) {
    clipboard = keyAt(document, index);
}

bool offersKeyPaste(const SDKeyDefinition& clipboard) {
    return clipboard.hasContent();
}

bool pasteKey(SDConfiguration& document, int index, const SDKeyDefinition& clipboard) {
    if (!offersKeyPaste(clipboard)) {
        return false;
    }
    SDKeyDefinition& key = keyAt(document, index);
    // The whole key is copied first and the two names are overwritten after it. Example: pasting
    // into index 7 gives the display name "Key 7", and index -1 gives "Key 0" because the index is
    // clamped before it is formatted.
    key = clipboard;
    key.name = pastedName(clipboard.name);
    key.displayName = "Key " + std::to_string(clampKeyIndex(index));
    document.rebuildNameMaps();
    return true;
}

void offerLongPress(KeyPadConditionalCommandSet& commands) {
    // Sets the flag on each item already in the set; items added later are not touched here.
    for (ConditionalCommandItem& item : commands.items) {
        item.longPressOffered = true;
    }
}

void setEnableLongPress(ConditionalCommandItem& item, bool enabled) {
    item.hasLongPress = enabled;
    // Only the off path discards anything; turning it on keeps whatever longPressCommandSet holds.
    if (!enabled) {
        item.longPressCommandSet.reset();
    }
}

bool offersCommandPaste(const ConditionalCommandItem& copied) {
    // The copy is pasteable when either its normal or its long-press set holds something.
    return holdsCommandOrSpeech(copied.commandSet) || holdsCommandOrSpeech(copied.longPressCommandSet);
}

bool setKeyBackgroundMode(ColorItem& item, int mode) {
    // Out-of-range modes return before setBackgroundImageMode runs, so the item keeps its current
    // mode.
    if (mode < ColorItem::kNoImage || mode > ColorItem::kTwoImages) {
        return false;
    }
    setBackgroundImageMode(item, mode);
    return true;
}

bool offersBackgroundPaste(const ColorItem& copied) {
    // A textureId of zero is treated as having no image to paste.
    return copied.imageReference.textureId != 0;
}

bool pasteBackground(KeyPadColorSet& backgrounds, const ColorItem& copied) {
    // isIndex guards the cast below, so a negative or stale selectedIndex never becomes a huge
    // size_t subscript.
    if (!offersBackgroundPaste(copied) || !backgrounds.isIndex(backgrounds.selectedIndex)) {
        return false;
    }
    // The whole ColorItem is replaced, not just its image reference.
    backgrounds.items[static_cast<std::size_t>(backgrounds.selectedIndex)] = copied;
    return true;
}
