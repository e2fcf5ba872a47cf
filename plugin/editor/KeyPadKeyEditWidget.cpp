/*
 * Implements the keypad configuration editor window as an ImGui-drawn singleton. The constructor
 * stores itself in a function-local pointer, getInstance builds the window at a fixed size when
 * none exists, and the destructor clears the pointer only if it still names this window. Each
 * frame, BuildContents releases due test commands and opens queued popups. It then draws either an
 * open page, a waiting screen for a pending file dialog, or the menu bar and tabs. Actions that
 * may replace or switch the edited configuration call releaseDocument first. Flags such as
 * skipOneFrame and the popup requests carry a choice made in one frame into the next frame's
 * drawing.
 */
#include "plugin/editor/KeyPadKeyEditWidget.h"

#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/config/ConfigurationFiles.h"
#include "plugin/config/ConfigurationSaving.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/config/KeypadCrossReference.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/IconButtons.h"
#include "plugin/editor/keypad/AddRowsActions.h"
#include "plugin/editor/keypad/KeyDetailActions.h"
#include "plugin/editor/keypad/KeypadEditorFiles.h"
#include "plugin/model/KeyPadConfiguration.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/ui/ImGuiContextScope.h"
#include "plugin/ui/RowPlacement.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

// Initial window size in pixels, passed to newEditorWindow when the singleton is first made.
constexpr int kEditorWidth = 965;
constexpr int kEditorHeight = 550;
// Menu bar path colours: green when editing the main configuration (index 0), yellow for any
// other.
const ImVec4 kEditorYellow(1.0f, 1.0f, 0.0f, 1.0f);
const ImVec4 kEditorGreen(0.0f, 1.0f, 0.0f, 1.0f);

// The one live editor. The constructor sets it and the destructor clears it, so exists() tells
// whether a window object is alive.
KeyPadKeyEditWidget*& editWidgetInstance() {
    static KeyPadKeyEditWidget* editor = nullptr;
    return editor;
}

// Looked up anew on every call, so after a switch or reload the editor works on the manager's new
// current configuration without holding a stale reference.
KeyPadConfiguration& editedConfiguration() {
    return KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
}

// Index 0 counts as the main configuration. It colours the path green and hides Close and Save As
// Aircraft Configuration in the File menu.
bool editingMainConfiguration() {
    return KeyPadConfigurationManager::getInstance()->getCurrentIndex() == 0;
}

// The unsigned decimal address that keeps the widgets of different keys apart.
std::string keySuffix(const KeyPadKey& key) {
    return std::to_string(reinterpret_cast<uintptr_t>(&key));
}

} // namespace

KeyPadKeyEditWidget::KeyPadKeyEditWidget(int left, int top, int right, int bottom)
    : EditorWindow(left, top, right, bottom, xplm_WindowDecorationRoundRectangle,
                   "Tovenal Configuration Editor", true) {
    // getInstance relies on this line: it ignores what newEditorWindow returns and reads the
    // pointer set here.
    editWidgetInstance() = this;
}

KeyPadKeyEditWidget::~KeyPadKeyEditWidget() {
    // Forced, so any test release still waiting for a later frame runs now, before the window goes
    // away.
    releaseTestedExpressiveCommands(true);
    deleteDialogs();
    releaseCommandTracking();
    // Cleared only when it still names this window, so deleting some other instance leaves the
    // registered one in place.
    if (editWidgetInstance() == this) {
        editWidgetInstance() = nullptr;
    }
}

KeyPadKeyEditWidget* KeyPadKeyEditWidget::getInstance() {
    if (editWidgetInstance() == nullptr) {
        newEditorWindow<KeyPadKeyEditWidget>(kEditorWidth, kEditorHeight);
    }
    return editWidgetInstance();
}

bool KeyPadKeyEditWidget::exists() {
    return editWidgetInstance() != nullptr;
}

void KeyPadKeyEditWidget::destroyInstance() {
    // The destructor clears the pointer. With no window this deletes null, which does nothing.
    delete editWidgetInstance();
}

KeyPadUnit* KeyPadKeyEditWidget::getEditUnit() {
    // editUnit is not range-checked here. selectKey and the unit combo, whose item count is
    // kKeyPadUnitCount, keep it in range.
    return &editedConfiguration().unit(editUnit);
}

void KeyPadKeyEditWidget::selectKey(int unit, int key) {
    // Out-of-range input is ignored and the selection stays as it was; for example, unit -1
    // returns at once.
    if (unit < 0 || unit >= kKeyPadUnitCount || key < 0 || key >= static_cast<int>(kKeyPadKeyCount)) {
        return;
    }
    editUnit = unit;
    editKey = key;
}

void KeyPadKeyEditWidget::selectActiveKey(int unit, int key) {
    // Returns without effect when activity selection is off, a detail page is open, or the key is
    // already selected. The last case avoids skipping a frame when nothing changed.
    if (!GlobalSettings().activity || hasDetail() || (unit == editUnit && key == editKey)) {
        return;
    }
    selectKey(unit, key);
    // Widgets already built this frame belong to the previous key, so the Keys tab draws nothing
    // for one frame.
    skipOneFrame = true;
}

void KeyPadKeyEditWidget::newConfiguration() {
    releaseDocument();
    newEditorConfiguration();
}

void KeyPadKeyEditWidget::clearConfiguration() {
    releaseDocument();
    clearEditorConfiguration();
}

void KeyPadKeyEditWidget::revertConfiguration() {
    releaseDocument();
    revertEditorConfiguration();
}

void KeyPadKeyEditWidget::closeConfiguration() {
    releaseDocument();
    closeEditorConfiguration();
}

void KeyPadKeyEditWidget::chooseConfiguration(int index) {
    releaseDocument();
    chooseEditorConfiguration(index);
}

void KeyPadKeyEditWidget::openConfigurationFile(const std::string& path, bool append) {
    releaseDocument();
    openEditorConfigurationFile(path, append);
}

void KeyPadKeyEditWidget::configurationsReloaded() {
    releaseDocument();
    skipOneFrame = true;
}

void KeyPadKeyEditWidget::keyReplacedFromOutside() {
    // A field still being typed in would write its old text into the new key.
    releaseDocument();
    skipOneFrame = true;
}

void KeyPadKeyEditWidget::requestAddSomeRows(int layoutIndex) {
    // The popup itself opens on the next drawPopups. Every unit tick is cleared so a previous
    // run's choice is not reused.
    addRowsRequested = true;
    addRowsLayout = layoutIndex;
    addRowsUnits.fill(false);
}

void KeyPadKeyEditWidget::generateCrossReference() {
    generateKeypadCrossReference();
}

void KeyPadKeyEditWidget::BuildContents() {
    keypadEditorUsed = true;
    releaseTestedExpressiveCommands(false);
    // Popups are handled before the page check, so queued confirmations and Add Some Rows still
    // open while a page fills the window.
    drawPopups();
    // While a page is open it is the whole window.
    if (drawOpenPage()) {
        return;
    }
    // start is false, so polling here never opens a dialog. Both polls return true on the frame
    // their result is handled as well, so that frame also shows only the waiting screen.
    if (pollSaveAsDialog(false) || pollOpenDialog(false)) {
        drawWaitingForFile();
        return;
    }
    drawMenuBar();
    drawTabs();
}

void KeyPadKeyEditWidget::OnHidden() {
    // Closing the window tears down in order: dialogs, command tracking, forced test releases, a
    // warning about unsaved changes, and last a deferred delete of the window itself.
    deleteDialogs();
    releaseCommandTracking();
    releaseTestedExpressiveCommands(true);
    warnOfUnsavedChanges(unsavedConfigurationWarnings());
    RequestDelete();
}

// ---- menu bar ----

void KeyPadKeyEditWidget::drawMenuBar() {
    if (!ImGui::BeginMenuBar()) {
        return;
    }
    drawFileMenu();
    ImGui::SetCursorPosX(50.0f);
    if (editedConfiguration().unread.isSet()) {
        // Not the target of a Save yet: nothing is written until the load reads the file.
        ImGui::TextDisabled("Still loading: %s", editedConfiguration().filePath.c_str());
    } else {
        ImGui::TextColored(editingMainConfiguration() ? kEditorGreen : kEditorYellow, "%s",
                           editedConfiguration().filePath.c_str());
    }
    drawMenuBarControls();
    ImGui::EndMenuBar();
}

void KeyPadKeyEditWidget::drawMenuBarControls() {
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    // Controls are placed from the right edge: Shift at width-275 and Save at width-50. For
    // example, a 965-wide window puts Save at x=915.
    ImGui::SetCursorPosX(static_cast<float>(width - 275));
    KeyPadUnit& unit = *getEditUnit();
    // currentShift is treated as two layers. Any nonzero value shows as ticked; unticking writes 0
    // and ticking writes 1.
    bool shifted = unit.currentShift != 0;
    if (ImGui::Checkbox("Shift", &shifted)) {
        unit.currentShift = shifted ? 1 : 0;
        runConfigurationService(configurationServices().configurationChanged);
    }
    drawActivityCheckbox("Enable to allow key selection on key activity");
    const float saveLeft = static_cast<float>(width - 50);
    // Revert is offered only when the configuration has a file path. It goes through the
    // confirmation popup instead of reverting at once.
    if (!editedConfiguration().filePath.empty()) {
        // Its help sign ends before Save in any font.
        ImGui::SetCursorPosX(std::min(static_cast<float>(width - 120), saveLeft - revertButtonSpan()));
        if (drawRevertButton("Revert##RevertConfiguration")) {
            confirmRevertRequested = true;
        }
    }
    ImGui::SetCursorPosX(saveLeft);
    if (ImGui::Button("Save##SaveConfiguration")) {
        saveCurrentConfiguration(std::string());
    }
}

void KeyPadKeyEditWidget::drawFileMenu() {
    if (!ImGui::BeginMenu("File")) {
        return;
    }
    const bool hasPath = !editedConfiguration().filePath.empty();
    const bool isMain = editingMainConfiguration();
    if (ImGui::MenuItem("New")) {
        newConfiguration();
    }
    if (ImGui::MenuItem("Open")) {
        // appendMode records which menu item started the dialog. pollOpenDialog reads it and
        // clears it when the result arrives.
        appendMode = false;
        pollOpenDialog(true);
    }
    if (hasPath && ImGui::MenuItem("Save")) {
        saveCurrentConfiguration(std::string());
    }
    if (ImGui::MenuItem("Save As")) {
        pollSaveAsDialog(true);
    }
    if (ImGui::MenuItem("Save As Default Configuration")) {
        // Releases pages before saving, as Save As does, then writes X-Keys.json in the plugin
        // directory.
        releaseDocument();
        saveEditorConfigurationAs(getPluginDirectory() + "X-Keys.json");
    }
    if (ImGui::MenuItem("Append")) {
        appendMode = true;
        pollOpenDialog(true);
    }
    if (ImGui::MenuItem("Clear")) {
        clearConfiguration();
    }
    if (hasPath && ImGui::MenuItem("Revert Changes")) {
        confirmRevertRequested = true;
    }
    if (ImGui::MenuItem("Generate Cross Reference")) {
        generateCrossReference();
    }
    if (!isMain && ImGui::MenuItem("Close")) {
        releaseDocument();
        // Close first tries to close without asking. Only when that returns false does the
        // confirmation popup open on the next frame.
        if (!closeEditorConfigurationUnlessChanged()) {
            confirmCloseRequested = true;
        }
    }
    if (!isMain && ImGui::MenuItem("Save As Aircraft Configuration")) {
        queueMessageBox("INFO", "Not Implemented Yet");
    }
    ImGui::Separator();
    drawActiveConfigurationMenu();
    ImGui::EndMenu();
}

void KeyPadKeyEditWidget::drawActiveConfigurationMenu() {
    if (!ImGui::BeginMenu("Active Configuration")) {
        return;
    }
    const int current = KeyPadConfigurationManager::getInstance()->getCurrentIndex();
    const std::vector<std::string> labels = activeConfigurationLabels();
    // The menu position doubles as the configuration index, and the current configuration shows
    // ticked.
    for (size_t index = 0; index < labels.size(); ++index) {
        const int choice = static_cast<int>(index);
        if (ImGui::MenuItem(labels[index].c_str(), nullptr, choice == current)) {
            chooseConfiguration(choice);
        }
    }
    ImGui::EndMenu();
}

void KeyPadKeyEditWidget::drawPopups() {
    // Requests made inside menus during the previous frame become OpenPopup calls here, at window
    // level, so the popup IDs match the BeginPopupModal calls that follow. Each flag is cleared so
    // its popup opens once.
    if (confirmRevertRequested) {
        ImGui::OpenPopup("Confirm Revert");
        confirmRevertRequested = false;
    }
    if (confirmCloseRequested) {
        ImGui::OpenPopup("Confirm Close");
        confirmCloseRequested = false;
    }
    if (addRowsRequested) {
        ImGui::OpenPopup("Add Some Rows");
        addRowsRequested = false;
    }
    if (confirmedRevert()) {
        revertConfiguration();
    }
    if (confirmedInPopup("Confirm Close",
                         "WARNING - This configuration has unsaved changes. Any changes made "
                         "since the last time you saved will be lost.\nDo you still want to "
                         "close?\n\n")) {
        closeConfiguration();
    }
    drawAddSomeRowsPopup();
}

void KeyPadKeyEditWidget::drawAddSomeRowsPopup() {
    if (!ImGui::BeginPopupModal("Add Some Rows", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        return;
    }
    // A reload may have taken the layout away while the popup was open.
    const std::optional<KeyGridChange> change =
        addRowsGridChange(addRowsLayout, addRowsAtTop, addColumnsAtLeft);
    // With the layout gone the popup closes itself. EndPopup is still required because
    // BeginPopupModal returned true.
    if (!change) {
        logMessage("[WARNING] The virtual device layout %d is gone; no keys were adjusted", addRowsLayout);
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    drawAddRowsChoices(*change);
    drawAddRowsUnits();
    ImGui::NewLine();
    // Adjust appears only once at least one unit is ticked. Button widths are measured first so
    // placeAtRight can right-align Cancel and Adjust together.
    const bool anyTicked = std::find(addRowsUnits.begin(), addRowsUnits.end(), true) != addRowsUnits.end();
    std::vector<float> buttons{buttonWidth("Cancel##AddRows")};
    if (anyTicked) {
        buttons.push_back(buttonWidth("Adjust##AdjustKeys"));
    }
    placeAtRight(buttons, false);
    if (ImGui::Button("Cancel##AddRows")) {
        ImGui::CloseCurrentPopup();
    }
    if (anyTicked) {
        ImGui::SameLine();
        if (ImGui::Button("Adjust##AdjustKeys")) {
            adjustLayoutUnits(addRowsLayout, addRowsUnits, addRowsAtTop, addColumnsAtLeft);
            ImGui::CloseCurrentPopup();
            const ImGuiContextScope keepContext;
            // After the adjustment, the virtual devices are closed and opened again under an
            // ImGuiContextScope.
            runConfigurationService(configurationServices().closeVirtualDevices);
            runConfigurationService(configurationServices().openVirtualDevices);
        }
    }
    ImGui::EndPopup();
}

void KeyPadKeyEditWidget::drawAddRowsChoices(const KeyGridChange& change) {
    // addRowsAtTop means "add at top" when the grid grows and "delete from top" when it shrinks.
    // An unchanged row count shows no row choice. Columns work the same way through
    // addColumnsAtLeft.
    if (change.newRows > change.oldRows) {
        ImGui::Checkbox("Add Blank Rows at Top", &addRowsAtTop);
        ImGui::SameLine();
        HelpTip(
            "Check this box to insert blank rows above the current keys. Uncheck it to add blank rows below "
            "the current keys.");
    } else if (change.newRows < change.oldRows) {
        ImGui::Checkbox("Delete Rows from the Top", &addRowsAtTop);
        ImGui::SameLine();
        HelpTip("Check this box to delete rows above the current keys. Uncheck it to delete rows below the "
                "current keys.");
    }
    if (change.newColumns > change.oldColumns) {
        ImGui::Checkbox("Add Blank columns at Left", &addColumnsAtLeft);
        ImGui::SameLine();
        HelpTip(
            "Check this box to insert blank columns to the left the current keys. Uncheck it to add blank "
            "columns to the right of the current keys.");
    } else if (change.newColumns < change.oldColumns) {
        ImGui::Checkbox("Delete columns from the Left", &addColumnsAtLeft);
        ImGui::SameLine();
        HelpTip("Check this box to delete columns from the left of the current keys. Uncheck it to delete "
                "columns to the right of the current keys.");
    }
}

void KeyPadKeyEditWidget::drawAddRowsUnits() {
    ImGui::TextUnformatted("Check the units you want to adjust                           ");
    // Each tick writes straight into addRowsUnits at the unit's index. Unnamed units show as "Unit
    // N".
    for (const int index : unitsOfferedForAdjust()) {
        const std::string& name = editedConfiguration().unit(index).Name.str();
        const std::string label = name.empty() ? "Unit " + std::to_string(index) : name;
        ImGui::Checkbox(label.c_str(), &addRowsUnits[static_cast<size_t>(index)]);
    }
}

// ---- file dialogs ----

bool KeyPadKeyEditWidget::pollOpenDialog(bool start) {
    // Returns false only when no dialog is open, even on the frame that starts one. It returns
    // true while waiting and on the frame the result is handled. An empty path opens nothing.
    if (!openDialog.isOpen()) {
        if (start) {
            openDialog.open("X-Keys_", false);
        }
        return false;
    }
    std::string path;
    if (openDialog.waiting(path)) {
        return true;
    }
    // appendMode is copied and cleared before opening, so a later plain Open is not taken as
    // Append.
    const bool appending = appendMode;
    appendMode = false;
    if (!path.empty()) {
        openConfigurationFile(path, appending);
    }
    return true;
}

bool KeyPadKeyEditWidget::pollSaveAsDialog(bool start) {
    if (!saveAsDialog.isOpen()) {
        if (start) {
            saveAsDialog.open(std::string(), true);
        }
        return false;
    }
    std::string path;
    if (saveAsDialog.waiting(path)) {
        return true;
    }
    // An empty path saves nothing. Otherwise pages are released before the save, as for every
    // other change of document.
    if (!path.empty()) {
        releaseDocument();
        saveEditorConfigurationAs(path);
    }
    return true;
}

void KeyPadKeyEditWidget::deleteDialogs() {
    openDialog.close();
    saveAsDialog.close();
    // Also clears appendMode, so a dialog closed before it finished cannot leave Append set for
    // the next Open.
    appendMode = false;
}

// ---- tabs ----

void KeyPadKeyEditWidget::drawTabs() {
    if (!ImGui::BeginTabBar("EditWidgetMainTab")) {
        return;
    }
    if (ImGui::BeginTabItem("Keys", nullptr, mainTabFlags("Keys"))) {
        drawKeysTab();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Global Formulas", nullptr, mainTabFlags("Global Formulas"))) {
        drawGlobalFormulasTab();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Units", nullptr, mainTabFlags("Units"))) {
        // Every main tab except Keys, Global Formulas and Vistrel Configuration ends command
        // tracking while it is shown.
        releaseCommandTracking();
        drawUnitsTab();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Virtual Device Layouts", nullptr, mainTabFlags("Virtual Device Layouts"))) {
        releaseCommandTracking();
        drawLayoutsTab();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Include Files", nullptr, mainTabFlags("Include Files"))) {
        releaseCommandTracking();
        drawIncludeFilesTab();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Expressive Commands", nullptr, mainTabFlags("Expressive Commands"))) {
        releaseCommandTracking();
        drawExpressiveCommands(editedConfiguration().expressiveCommands);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Vistrel Configuration", nullptr, mainTabFlags("Vistrel Configuration"))) {
        drawVistrelConfiguration(editedConfiguration().vistrelConfiguration);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Configuration Comments", nullptr, mainTabFlags("Configuration Comments"))) {
        releaseCommandTracking();
        drawCommentsTab();
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
    // A requested tab applies to this frame only. Clearing it lets the user pick tabs freely
    // afterwards.
    requestedMainTab.clear();
}

void KeyPadKeyEditWidget::drawKeysTab() {
    if (skipOneFrame) {
        // The key changed from outside: this frame's widgets would still show the old key.
        skipOneFrame = false;
        return;
    }
    const int layer = editorShownLayer(editUnit);
    if (layer != lastDrawnLayer) {
        // This frame's widgets would still belong to the other layer's key.
        lastDrawnLayer = layer;
        return;
    }
    widgetCounter = 0;
    if (getEditUnit()->overlayMode) {
        ImGui::TextColored(kEditorYellow,
                           "You must take this unit out of overlay mode in order to edit the keys");
        return;
    }
    drawKeyPicker();
    // The selected key may be absent, in which case nothing below is drawn.
    KeyPadKey* key = selectedEditorKey(KeyDetailSelection{editUnit, editKey});
    if (key == nullptr) {
        return;
    }
    drawKeyIdentity(*key);
    drawKeyActions(*key);
    drawKeyDetailTabs(*key);
    // Runs after all the key's widgets, so the defined flag reflects this frame's edits.
    key->updateDefinedFlag();
}

void KeyPadKeyEditWidget::drawKeyPicker() {
    std::string units;
    // Builds the combo items as names each followed by '\0'. The string's own terminator supplies
    // the final null Combo needs, for example "Unit 0\0Unit 1\0".
    for (int unit = 0; unit < kKeyPadUnitCount; ++unit) {
        const std::string& name = editedConfiguration().unit(unit).Name.str();
        units += (name.empty() ? "Unit " + std::to_string(unit) : name) + '\0';
    }
    ImGui::SetNextItemWidth(150.0f);
    ImGui::Combo("Unit", &editUnit, units.c_str());
    ImGui::SameLine(0.0f, 20.0f);
    ImGui::SetNextItemWidth(75.0f);
    unsigned int keyIndex = static_cast<unsigned int>(editKey);
    const unsigned int step = 1;
    if (ImGui::InputScalar("Key Index", ImGuiDataType_U32, &keyIndex, &step, nullptr, "%u")) {
        // Values above 255 are cut to 255; typing 400, for example, selects key 255.
        editKey = keyIndex > 255u ? 255 : static_cast<int>(keyIndex);
    }
}

void KeyPadKeyEditWidget::drawKeyIdentity(KeyPadKey& key) {
    ImGui::SameLine(0.0f, 20.0f);
    ImGui::SetNextItemWidth(150.0f);
    std::string name = key.Name.str();
    // Edited through a copy read with str(), and assigned back only when the text changed.
    if (ImGui::InputText(uniqueLabel(&key, "Key Name##KeyName_").c_str(), &name)) {
        key.Name = name;
    }
    ImGui::SameLine();
    ImGui::Checkbox(uniqueLabel(&key, "Locked##KeyLocked_").c_str(), &key.locked);
}

void KeyPadKeyEditWidget::drawKeyActions(KeyPadKey& key) {
    const KeyDetailSelection selection{editUnit, editKey};
    // The key's address serves as the Clear confirmation's ID, tying a pending confirmation to
    // this key.
    const uint64_t clearId = reinterpret_cast<uint64_t>(&key);
    // Widths are listed in drawing order so placeAtRight can start the row where all five items
    // end at the right edge.
    placeAtRight({kIconButtonWidth, kIconButtonWidth, confirmButtonWidth("9", clearId, iconFont),
                  kIconButtonWidth, helpTipWidth()});
    if (copyIconButton(iconFont, keySuffix(key), "Copy to Clipboard")) {
        copyKeyToClipboard(selection, keyClipboard);
    }
    ImGui::SameLine();
    if (canPasteKey(keyClipboard)) {
        if (clipboardButton("Paste_" + keySuffix(key), true)) {
            pasteKeyFromClipboard(selection, keyClipboard);
        }
    } else {
        // The paste place stays, so the buttons after it keep their position.
        ImGui::Dummy(ImVec2(20.0f, ImGui::GetFrameHeight()));
    }
    ImGui::SameLine();
    if (confirmButton("9", clearId, iconFont, "Clear")) {
        clearEditorKey(selection);
    }
    ImGui::SameLine();
    // The duplicate target is the other of layers 0 and 1: shift 1 targets 0, and any other shift
    // targets 1.
    const int otherLayer = getEditUnit()->currentShift == 1 ? 0 : 1;
    if (duplicateIconButton(iconFont, keySuffix(key), "Copy Key to Shift " + std::to_string(otherLayer))) {
        copyKeyToOtherShift(selection);
    }
    ImGui::SameLine();
    HelpTip(
        "This will replicate this key in the other shift state in the same grid location.\n\nWARNING: This "
        "will over-write the key in the other shift state!");
}

void KeyPadKeyEditWidget::drawCommentsTab() {
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    // The box fills the window minus fixed margins; for example, 965×550 gives 845×475. Tab input
    // is allowed so tabs can be typed into the comments.
    ImGui::InputTextMultiline("Comments", &editedConfiguration().configurationComments,
                              ImVec2(static_cast<float>(width - 120), static_cast<float>(height - 75)),
                              ImGuiInputTextFlags_AllowTabInput);
}
