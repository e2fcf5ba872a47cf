// "Units": the eight units of the current configuration, one row each: reordered by dragging,
// cleared, copied, pasted, named and flagged.
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/keypad/UnitActions.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

void KeyPadKeyEditWidget::drawUnitsTab() {
    ImGui::TextColored(ImVec4(1.0f, 1.0f, 0.0f, 1.0f),
                       "Drag and Drop using the left unit buttons to rearrange the order");
    ImGui::Separator();
    ImGui::PushItemWidth(200.0f);
    for (int unit = 0; unit < kKeyPadUnitCount; ++unit) {
        drawUnitRow(unit);
    }
    ImGui::PopItemWidth();
    ImGui::Separator();
    ImGui::TextUnformatted("What is overlay mode");
    ImGui::SameLine();
    HelpTip("When a unit is using overlay mode the shifted key state behaves differenty. When you select the "
            "shifted "
            "state when this mode is enabled all keys in the unshifted state will be displayed and any keys "
            "defined "
            "in the shifted state in the same position will will replace any key from the the unshifted "
            "state in the "
            "same column and row. In effect the shifted state is overlayed on top of the unshifted state. "
            "Note: When "
            "this mode is enabled you are not allowed to edit any keys. Temporarily disable this mode to "
            "make edits "
            "and then reenable the mode when you are done with those edits.");
}

void KeyPadKeyEditWidget::drawUnitRow(int unit) {
    KeyPadConfigurationManager* manager = KeyPadConfigurationManager::getInstance();
    KeyPadConfiguration& configuration = manager->getCurrentConfiguration();
    // The units array's address names the list, so drags from other lists fail the drop check.
    const void* units = &configuration.units;
    const std::string number = std::to_string(unit);
    const std::string button = "Unit " + number;
    // The per-row ID scope lets the repeated "Unit" labels and buttons stay distinct.
    ImGui::PushID(unit);
    ImGui::Button(button.c_str());
    listDragSource("DND_UNITS", units, documentGeneration, unit, "Swap " + button);
    ListDragPayload dragged;
    // dragged.index is the source row; it is swapped with this row.
    if (acceptListDrop("DND_UNITS", units, documentGeneration, unit, kKeyPadUnitCount, dragged)) {
        swapUnits(configuration, dragged.index, unit);
    }
    // Taken after the drop, so it refers to the unit now in this slot.
    KeyPadUnit& row = configuration.unit(unit);
    ImGui::SameLine();
    if (confirmButton("-", static_cast<uint64_t>(unit) + 1, iconFont, "Clear")) {
        clearUnit(configuration, unit);
    }
    ImGui::SameLine();
    if (clipboardButton("CopyUnit_" + number, false)) {
        // The manager's scratch unit serves as the clipboard for both copy and paste.
        copyUnitToClipboard(configuration, unit, manager->scratchUnit());
    }
    ImGui::SameLine();
    if (clipboardButton("PasteUnit_" + number, true)) {
        pasteUnitFromClipboard(configuration, unit, manager->scratchUnit());
    }
    ImGui::SameLine();
    // The edit goes into a copy; renameUnit stores it and notifies only when InputText reports a
    // change.
    std::string name = row.Name;
    if (ImGui::InputText(("Name##UnitName_" + number).c_str(), &name)) {
        renameUnit(configuration, unit, name);
    }
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(20.0f, ImGui::GetStyle().ItemSpacing.y));
    ImGui::SameLine();
    // The flags are copied so the actions make the change. row is a reference, so the Hide
    // checkbox below already reads what setHardwareUnit set.
    bool hardware = row.hardwareUnit;
    if (ImGui::Checkbox(("Hardware Unit##HardwareUnit_" + number).c_str(), &hardware)) {
        setHardwareUnit(configuration, unit, hardware);
    }
    ImGui::SameLine();
    bool hidden = row.hideFromVirtualUnits;
    if (ImGui::Checkbox(("Hide From Virtual Devices##HideVirtualDevices_" + number).c_str(), &hidden)) {
        setHideFromVirtualDevices(configuration, unit, hidden);
    }
    ImGui::SameLine();
    bool overlay = row.overlayMode;
    if (ImGui::Checkbox(("Overlay Mode##OverlayMode_" + number).c_str(), &overlay)) {
        // The manager is passed so that turning overlay on can end copy/paste mode.
        setOverlayMode(configuration, *manager, unit, overlay);
    }
    ImGui::PopStyleVar();
    ImGui::PopID();
}
