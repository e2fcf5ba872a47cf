// Key editing from a virtual keypad window: the Edit menu, dragging keys onto others (copy, move,
// swap), and ticking keys to cut, copy, clear and paste them. Every change ends the begun
// commands of the keys it overwrites and tells the rest of the plugin.
#include "plugin/devices/virtual/VirtualDeviceWidget.h"

#include "plugin/base/MessageBoxes.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/devices/virtual/VirtualKeyPaste.h"
#include "plugin/devices/virtual/VirtualKeypadServices.h"
#include "plugin/model/FormulaDatarefUsage.h"
#include "plugin/model/KeyClipboards.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <cstring>
#include <string>
#include <utility>

namespace {

// The payload name is shared by source and target; the payload itself is the dragged key's index
// as an int.
constexpr const char* kKeysPayload = "DND_KEYS";
constexpr float kHeaderHeight = 20.0f;

void configurationChanged() {
    runConfigurationService(configurationServices().configurationChanged);
}

// The service is optional and is called only when set.
void skipEditorFrame() {
    const auto& services = virtualKeypadServices();
    if (services.skipEditorFrame) {
        services.skipEditorFrame();
    }
}

// One flag in the manager, shared by every virtual keypad window.
bool& copyPasteMode() {
    return KeyPadConfigurationManager::getInstance()->copyPasteMode;
}

// The key takes the other's contents; a press held on it keeps what it began.
void overwriteKey(KeyPadKey& target, const KeyPadKey& source) {
    target = source;
    // The copy never arrives ticked, even when its source was.
    target.selected = false;
}

void emptyKey(KeyPadKey& key) {
    key.reset();
}

// Links the key's formula datarefs to the current configuration's formulas of the same IDs;
// false when one of them is missing there.
bool linkFormulasOfCurrentConfiguration(KeyPadKey& key) {
    // Every usage found after collecting gets the index of its formula ID in the current set; a
    // missing ID makes the result false, but the others are still linked.
    collectKeyFormulaDatarefs(key);
    const FormulaSet& formulas =
        KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().formulas;
    bool allFound = true;
    for (const DatarefUsage& usage : formulaDatarefUsage()) {
        const int found = formulas.findFormulaById(usage.dataref->FormulaID);
        if (found < 0) {
            allFound = false;
        } else {
            usage.dataref->setIndex(found);
        }
    }
    return allFound;
}

} // namespace

bool VirtualDeviceWidget::menuItem(const char* label, bool selected, bool enabled) {
    const bool clicked = ImGui::MenuItem(label, nullptr, selected, enabled);
    // The control's centre is recorded on every draw, clicked or not.
    rememberControl(label);
    return clicked;
}

void VirtualDeviceWidget::drawEditMenu() {
    const bool open = ImGui::BeginMenu("Edit");
    rememberControl("Edit");
    if (!open) {
        return;
    }
    popupOpen = true;
    if (menuItem("Edit Configuration", false, true)) {
        runConfigurationService(configurationServices().showKeyEditor);
    }
    // In overlay mode drag-drop is forced off and every editing item is hidden.
    if (unit().overlayMode) {
        dragDropMode = kDragDropOff;
        ImGui::Separator();
        menuItem("Note: Turn Off Overlay Mode on this Unit to enable editing", false, false);
        ImGui::EndMenu();
        return;
    }
    if (!copyPasteMode()) {
        const bool modes = ImGui::BeginMenu("Drag Drop Mode");
        rememberControl("Drag Drop Mode");
        if (modes) {
            const char* names[] = {"Off", "Copy", "Move", "Swap"};
            for (int mode = kDragDropOff; mode <= kDragDropSwap; ++mode) {
                if (menuItem(names[mode], dragDropMode == mode, true)) {
                    dragDropMode = mode;
                }
            }
            ImGui::EndMenu();
        }
    }
    ImGui::Separator();
    // The toggle is disabled while a drag-drop mode is on, so the two modes never run together;
    // each toggle clears the tick selection.
    if (menuItem("Copy / Paste Mode", copyPasteMode(), dragDropMode == kDragDropOff)) {
        copyPasteMode() = !copyPasteMode();
        clearKeyCopySelection();
    }
    const bool pasting = copyPasteMode();
    // Cut, Clear and Copy need ticked keys; Paste to Other Shift needs keys in the current
    // configuration's clipboard.
    const bool ticked = countSelectedKeys() > 0;
    if (menuItem("Cut", false, pasting && ticked)) {
        copySelectedKeys(true);
    }
    if (menuItem("Clear", false, pasting && ticked)) {
        clearSelectedKeys();
    }
    if (menuItem("Copy", false, pasting && ticked)) {
        copySelectedKeys(false);
    }
    const bool copied =
        !KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().copiedKeys.empty();
    if (menuItem("Paste to Other Shift", false, pasting && copied)) {
        pasteToOtherShift();
    }
    if (menuItem("Select All", false, pasting)) {
        selectAllKeys();
    }
    if (menuItem("Select None", false, pasting)) {
        clearKeyCopySelection();
    }
    ImGui::EndMenu();
}

int VirtualDeviceWidget::countSelectedKeys() const {
    int count = 0;
    // Counts only the shown unit at its current shift.
    for (int k = 0; k < kKeyPadKeyCount; ++k) {
        count += shownKey(k).selected ? 1 : 0;
    }
    return count;
}

void VirtualDeviceWidget::copySelectedKeys(bool cut) {
    // Each copy replaces the whole clipboard first.
    clearKeyClipboards();
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    const int shift = unit().currentShift;
    for (int k = 0; k < kKeyPadKeyCount; ++k) {
        KeyPadKey& key = shownKey(k);
        if (!key.selected) {
            continue;
        }
        CopiedKey entry;
        entry.key = key;
        entry.key.selected = false;
        entry.keyIndex = k;
        entry.unit = shownUnit;
        entry.shift = shift;
        // The source grid's rows are kept so a paste can map positions onto a grid of another
        // shape.
        entry.rows = rows;
        configuration.copiedKeys[copiedKeyName(k, shift, shownUnit)] = std::move(entry);
        if (cut) {
            emptyKey(key);
            key.selected = true; // the tick stays on a cut key
        }
    }
    // Only a cut changes keys, so only a cut announces a change.
    if (cut) {
        configurationChanged();
    }
}

void VirtualDeviceWidget::clearSelectedKeys() {
    for (int k = 0; k < kKeyPadKeyCount; ++k) {
        KeyPadKey& key = shownKey(k);
        if (key.selected) {
            emptyKey(key);
        }
    }
    configurationChanged();
}

void VirtualDeviceWidget::pasteToOtherShift() {
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    KeyPadUnit& u = unit();
    for (const auto& named : configuration.copiedKeys) {
        const CopiedKey& entry = named.second;
        if (entry.keyIndex < 0 || entry.keyIndex >= kKeyPadKeyCount ||
            (entry.shift != 0 && entry.shift != 1)) {
            continue;
        }
        // Copies go to the other shift of the same key on the shown unit: key 12 copied from shift
        // 0 lands on shift 1, key 12. Entries with a bad index or shift are skipped.
        overwriteKey(u.key(1 - entry.shift, entry.keyIndex), entry.key);
    }
    configurationChanged();
}

void VirtualDeviceWidget::selectAllKeys() {
    for (int k = 0; k < kKeyPadKeyCount; ++k) {
        KeyPadKey& key = shownKey(k);
        // Only keys with content are ticked; the rest are unticked.
        key.selected = key.hasContent();
    }
}

void VirtualDeviceWidget::pasteKeys(int target) {
    KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
    std::string errors;
    int processed = 0;
    PasteShift shift;
    // Walks the clipboards of every configuration; the first entry fixes the shift from the target
    // key and both grids' rows, and every entry is placed with it.
    for (int c = 0; c < manager.getConfigurationCount(); ++c) {
        for (const auto& named : manager.getConfiguration(c)->copiedKeys) {
            const CopiedKey& entry = named.second;
            if (processed == 0) {
                shift = pasteShift(target, rows, entry.keyIndex, entry.rows);
            }
            ++processed;
            const int landed = pastedKeyIndex(shift, entry.keyIndex, entry.rows, rows);
            // Entries that map outside the grid are skipped without an error.
            if (landed < 0) {
                continue;
            }
            // Works on a copy, so a failed link leaves the clipboard entry as it was.
            KeyPadKey pasted = entry.key;
            if (!linkFormulasOfCurrentConfiguration(pasted)) {
                errors +=
                    "[ERROR] Key: " + pasted.Name.str() +
                    " is referencing a missing formula, the key was not copied. Make sure you copy needed "
                    "formulas\n";
                continue;
            }
            overwriteKey(shownKey(landed), pasted);
        }
    }
    // A change is announced whenever an entry was seen, even if none of them landed; all errors
    // are shown together once.
    if (processed > 0) {
        configurationChanged();
    }
    if (!errors.empty()) {
        showMessageBox("Paste Errors", "%s", errors.c_str());
    }
}

void VirtualDeviceWidget::dropKey(int from, int to) {
    // Out-of-range keys and a key dropped on itself are ignored.
    if (from < 0 || from >= kKeyPadKeyCount || to < 0 || to >= kKeyPadKeyCount || from == to) {
        return;
    }
    KeyPadKey& source = shownKey(from);
    KeyPadKey& target = shownKey(to);
    switch (dragDropMode) {
    case kDragDropCopy:
        overwriteKey(target, source);
        break;
    case kDragDropMove:
        overwriteKey(target, source);
        emptyKey(source);
        break;
    case kDragDropSwap: {
        // The swap exchanges whole keys, tick state included.
        std::swap(source, target);
        break;
    }
    default:
        // Off mode changes nothing and announces nothing.
        return;
    }
    configurationChanged();
}

void VirtualDeviceWidget::drawKeyDragHandle(int key) {
    dragDropSource = key;
    ImGui::Button(("Key " + std::to_string(key)).c_str());
    rememberControl("Handle " + std::to_string(key));
    // The button is both a drag source and a drop target; the payload carries the key index by
    // value.
    if (ImGui::BeginDragDropSource()) {
        const int payload = key;
        ImGui::SetDragDropPayload(kKeysPayload, &payload, sizeof payload);
        const char* names[] = {"Off", "Copy", "Move", "Swap"};
        ImGui::Text("%s %s", names[dragDropMode], ("Key " + std::to_string(key)).c_str());
        ImGui::EndDragDropSource();
    }
    if (ImGui::BeginDragDropTarget()) {
        const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kKeysPayload);
        // The size is checked before the int is copied out of the payload.
        if (payload != nullptr && payload->DataSize == static_cast<int>(sizeof(int))) {
            int from = 0;
            std::memcpy(&from, payload->Data, sizeof from);
            if (from != key) {
                skipEditorFrame();
                dropKey(from, key);
            }
        }
        ImGui::EndDragDropTarget();
    }
}

// A 20-pixel strip on top of the key, with Paste shown only when the clipboard holds keys, and a
// tick at the right bound to the key's selected flag at the shown shift.
void VirtualDeviceWidget::drawCopyPasteHeader(int key, float side) {
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(30, 30, 30, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 255, 255, 255));
    ImGui::BeginChild(("CopyPaste_" + std::to_string(key)).c_str(), ImVec2(side, kHeaderHeight), false,
                      ImGuiWindowFlags_NoScrollbar);
    if (countClipboardKeys() > 0) {
        const bool paste = ImGui::SmallButton(("Paste##Paste_" + std::to_string(key)).c_str());
        rememberControl("Paste " + std::to_string(key));
        if (paste) {
            skipEditorFrame();
            pasteKeys(key);
        }
    }
    ImGui::SameLine(side - 20.0f);
    ImGui::Checkbox(("##CopySelect_" + std::to_string(key)).c_str(), &shownKey(key).selected);
    rememberControl("Tick " + std::to_string(key));
    ImGui::EndChild();
    // Pops both colours pushed above.
    ImGui::PopStyleColor(2);
}
