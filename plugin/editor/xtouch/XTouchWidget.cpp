/*
 * The X-Touch configuration editor window. There is one instance, reached through a file-local
 * pointer, and a count of live windows is kept beside it. Each frame, BuildContents closes stale
 * pages and services a pending Import dialog, or else lets device activity move the selection. It
 * then draws the unit and input-type lines, the file buttons and the detail region: the control
 * list on the left and the selected control's panel on the right. The selection `chosen` (unit
 * from 1, 0 for none; input type; control index) decides which device's configuration and which
 * array every panel reads. Closing goes through doClosingWork once, which saves changed
 * configurations, drops the dialog and releases command tracking before the window is deleted.
 */
#include "plugin/editor/xtouch/XTouchWidget.h"

#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "plugin/editor/common/CommandDatarefCatalog.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/Utf8Text.h"
#include "plugin/editor/xtouch/XTouchCrossReference.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include <string>

namespace {

// Size in pixels of the window that getInstance creates when none exists.
constexpr int kXTouchEditorWidth = 1125;
constexpr int kXTouchEditorHeight = 550;
const ImVec4 kXTouchYellow(1.0f, 1.0f, 0.0f, 1.0f);
const ImVec4 kXTouchRed(1.0f, 0.0f, 0.0f, 1.0f);

// A function-local static, so the pointer is ready before the first use. The constructor sets it
// and the destructor clears it only while it still names that window.
XTouchWidget*& xtouchEditorInstance() {
    static XTouchWidget* editor = nullptr;
    return editor;
}

// Live windows: raised in the constructor and lowered in the destructor, independent of which
// window the instance pointer names.
int& xtouchEditorCount() {
    static int count = 0;
    return count;
}

// Indexed by input type, so entry 0 (no input) is unused. A drop target accepts only the payload
// type of the list being shown.
const char* const kXTouchDragTypes[] = {"", "DND_ENCODERS", "DND_SLIDERS", "DND_BUTTONS"};

// Checks every pair once. For ids {1, 3, 1}, the pair a=0, b=2 matches and it returns true; with
// zero or one device there are no pairs, so it returns false.
bool hasDuplicateDeviceIds(const XTouchManager& manager) {
    for (size_t a = 0; a < manager.devices.size(); ++a) {
        for (size_t b = a + 1; b < manager.devices.size(); ++b) {
            if (manager.devices[a]->deviceId == manager.devices[b]->deviceId) {
                return true;
            }
        }
    }
    return false;
}

// Zero when no manager exists, so the unit combo then offers only None.
int xtouchDeviceCount() {
    const XTouchManager* manager = getXTouchManager();
    return manager != nullptr ? manager->deviceCount() : 0;
}

} // namespace

// Registers this window as the instance, shows it and takes its command-tracking hold.
XTouchWidget::XTouchWidget(int left, int top, int right, int bottom)
    : EditorWindow(left, top, right, bottom, xplm_WindowDecorationRoundRectangle, "X-Touch Configuration",
                   false) {
    xtouchEditorInstance() = this;
    ++xtouchEditorCount();
    SetShown(true);
    // The window's own hold, marked so that it is released exactly once.
    CommandDatarefCatalog::getInstance()->startCommandTracking();
    markCommandTrackingHeld();
}

// Frees the dialog and the tracking hold even when doClosingWork never ran. The instance pointer
// is cleared only if it still names this window, so a newer window is not forgotten.
XTouchWidget::~XTouchWidget() {
    deleteImportDialog();
    releaseCommandTracking();
    --xtouchEditorCount();
    if (xtouchEditorInstance() == this) {
        xtouchEditorInstance() = nullptr;
    }
}

// Creates the window at the fixed size on first use; its constructor stores the pointer returned
// here.
XTouchWidget* XTouchWidget::getInstance() {
    if (xtouchEditorInstance() == nullptr) {
        newEditorWindow<XTouchWidget>(kXTouchEditorWidth, kXTouchEditorHeight);
    }
    return xtouchEditorInstance();
}

bool XTouchWidget::exists() {
    return xtouchEditorInstance() != nullptr;
}

int XTouchWidget::instanceCount() {
    return xtouchEditorCount();
}

// Does nothing without a window. The closing work runs first because a direct delete never passes
// through OnHidden.
void XTouchWidget::closeAndDestroy() {
    XTouchWidget* editor = xtouchEditorInstance();
    if (editor == nullptr) {
        return;
    }
    editor->doClosingWork();
    deleteWindow(editor);
}

void XTouchWidget::doClosingWork() {
    // The flag makes repeated calls harmless, since closeAndDestroy and OnHidden can both reach
    // here for one window.
    if (closingDone) {
        return;
    }
    closingDone = true;
    // An unchanged configuration is not written: the file may hold a hand edit not read yet.
    if (XTouchManager* manager = getXTouchManager()) {
        manager->saveChanged();
    }
    deleteImportDialog();
    releaseCommandTracking();
}

// Hiding the window ends it: the closing work runs, then deletion is requested.
void XTouchWidget::OnHidden() {
    doClosingWork();
    RequestDelete();
}

// Also forgets the import target, so a device pointer is not kept past the dialog.
void XTouchWidget::deleteImportDialog() {
    importDialog.close();
    importTarget = nullptr;
}

XTouchDevice* XTouchWidget::selectedDevice() {
    XTouchManager* manager = getXTouchManager();
    // Units count from 1, so unit 1 is devices[0]. Unit 0, or unit 3 with two devices, gives null.
    if (manager == nullptr || chosen.unit < 1 || chosen.unit > manager->deviceCount()) {
        return nullptr;
    }
    return manager->devices[static_cast<size_t>(chosen.unit - 1)].get();
}

XTouchConfiguration* XTouchWidget::selectedConfiguration() {
    XTouchDevice* device = selectedDevice();
    return device != nullptr ? device->configuration.get() : nullptr;
}

// For unit 2, input type 3 and control 5, this gives "2_3_5", or "2_3_5_1" with position 1. As an
// ImGui ID suffix, it keeps widgets of different controls from sharing state.
std::string XTouchWidget::ids(int position) const {
    std::string text = std::to_string(chosen.unit) + "_" + std::to_string(chosen.inputType) + "_" +
                       std::to_string(chosen.control);
    return position < 0 ? text : text + "_" + std::to_string(position);
}

void XTouchWidget::generateCrossReference() {
    XTouchManager* manager = getXTouchManager();
    if (manager != nullptr) {
        generateXTouchCrossReference(*manager, chosen.unit);
    }
}

void XTouchWidget::drawStatusSign(const std::string& text, bool warning) {
    // Puts the marker on the line of the previous item.
    ImGui::SameLine();
    drawStatusMarker(text, warning, false);
}

// Returns true while the dialog is open, including the frame it finishes on; otherwise false. Only
// then does start open it, remembering the device it was opened for. An empty path means nothing
// was chosen, and nothing is imported.
bool XTouchWidget::pollImportDialog(bool start) {
    if (!importDialog.isOpen()) {
        if (start) {
            importTarget = selectedDevice();
            importDialog.open("X-Touch-", false);
        }
        return false;
    }
    std::string path;
    if (importDialog.waiting(path)) {
        return true;
    }
    // Copied out first, because deleteImportDialog nulls importTarget.
    XTouchDevice* target = importTarget;
    deleteImportDialog();
    if (!path.empty()) {
        releaseDocument();
        // Log capture is on during the import, so its error lines can be shown together in one
        // message box when it fails.
        setLogCapture(1);
        if (!importIntoDevice(getXTouchManager(), target, path)) {
            showCapturedLog("Error(s) in the X-Touch configuration file");
        }
        setLogCapture(0);
    }
    return true;
}

void XTouchWidget::BuildContents() {
    // Order matters here. Pages close when the selected configuration is no longer the one
    // recorded last frame, for example after a unit change or an import. An open page, or a
    // pending import, then takes the whole window for this frame.
    widgetCounter = 0;
    xtouchEditorUsed = true;
    if (selectedConfiguration() != pagesOwner) {
        closePages();
    }
    if (drawOpenPage()) {
        return;
    }
    if (pollImportDialog(false)) {
        drawWaitingForFile();
        return;
    }
    takeActivity();
    drawUnitLine();
    drawInputTypeLine();
    if (XTouchDevice* device = selectedDevice()) {
        drawFileButtons(*device);
        drawDetail(*device);
    }
    // Recorded after drawing, so that next frame can tell whether the configuration was replaced.
    pagesOwner = selectedConfiguration();
    if (GlobalSettings().disableXTouch) {
        ImGui::NewLine();
        ImGui::TextColored(kXTouchYellow,
                           "WARNING: X-Touch Mini support has been disabled in the Tovenal settings page!");
    }
}

void XTouchWidget::takeActivity() {
    XTouchManager* manager = getXTouchManager();
    if (manager == nullptr) {
        return;
    }
    // Passes the manager's last reported activity, the device count and the activity setting to
    // applyXTouchActivity, which may change the selection.
    applyXTouchActivity(chosen, manager->takeLastActivity(), manager->deviceCount(),
                        GlobalSettings().activity);
}

void XTouchWidget::drawUnitLine() {
    const int count = xtouchDeviceCount();
    // ImGui combo items are NUL-separated, and the list ends at a double NUL. For two devices this
    // builds "None\0X-Touch Unit 1\0X-Touch Unit 2\0", and c_str adds the final NUL. Combo index n
    // is unit n.
    std::string items("None");
    items += '\0';
    for (int unit = 1; unit <= count; ++unit) {
        items += "X-Touch Unit " + std::to_string(unit) + '\0';
    }
    // A unit beyond the list (a device unplugged and the list rebuilt) counts as none.
    int unit = chosen.unit <= count ? chosen.unit : 0;
    ImGui::SetNextItemWidth(120.0f);
    if (ImGui::Combo("Unit", &unit, items.c_str())) {
        // A new unit starts on its first encoder, or on no input when None is chosen.
        chosen = XTouchSelection{unit, unit > 0 ? kXTouchEncoders : kXTouchNoInput, 0};
    }
    const XTouchManager* manager = getXTouchManager();
    if (manager != nullptr && hasDuplicateDeviceIds(*manager)) {
        drawStatusSign(
            "You have duplicate device ID's. This will cause a conflict with the configuration file names.",
            false);
    }
    XTouchDevice* device = selectedDevice();
    // The Device ID choice appears only when two or more devices are present.
    if (device != nullptr && count >= 2) {
        drawDeviceIdCombo(*device);
    }
}

void XTouchWidget::drawDeviceIdCombo(XTouchDevice& device) {
    std::string items;
    // Sixteen items, " 1" to " 16", at combo indexes 0 to 15. The highlighted item is deviceId
    // itself, so deviceId 0 shows " 1".
    for (int id = 1; id <= 16; ++id) {
        items += " " + std::to_string(id) + '\0';
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(50.0f);
    int id = device.deviceId;
    // An id outside 0..15 is shown as the first item, but it is not stored unless the user picks
    // one.
    if (id < 0 || id > 15) {
        id = 0;
    }
    if (ImGui::Combo("Device ID", &id, items.c_str())) {
        // The chosen index is stored and sent to the device at once.
        device.deviceId = id;
        device.sendDeviceId();
    }
    ImGui::SameLine();
    HelpTip(validUtf8(device.getConfigurationPath("json", false)).c_str());
}

void XTouchWidget::drawInputTypeLine() {
    // Input types 1 to 3 map to combo indexes 0 to 2. No input (0) gives -1, which shows nothing
    // selected.
    int type = chosen.inputType - 1;
    ImGui::SetNextItemWidth(120.0f);
    if (ImGui::Combo("Input Type", &type, "Encoders\0Slider\0Buttons\0")) {
        chosen.inputType = type + 1;
        // A new input type starts at its first control.
        chosen.control = 0;
    }
    ImGui::SameLine();
    drawActivityCheckbox("When enabled the last active input will be automatically selected\n\nHint: Operate "
                         "Any X-Touch Mini Control to Select it.");
}

void XTouchWidget::drawFileButtons(XTouchDevice& device) {
    int width = 0;
    int height = 0;
    // The buttons are placed at fixed offsets from the right edge of the window.
    WindowSize(width, height);
    if (ImGui::Button("Generate Cross Reference")) {
        generateCrossReference();
    }
    // Undo Import is offered only while the device keeps an undo copy.
    if (device.undoCopy) {
        ImGui::SameLine(static_cast<float>(width - 290));
        if (ImGui::Button("Undo Import##Undo Import Configuration")) {
            releaseDocument();
            undoDeviceImport(getXTouchManager(), device);
        }
    }
    ImGui::SameLine(static_cast<float>(width - 200));
    if (ImGui::Button("Import##Import Configuration")) {
        pollImportDialog(true);
    }
    ImGui::SameLine(static_cast<float>(width - 150));
    if (ImGui::Button("Save##Save Configuration")) {
        getXTouchManager()->saveEdited();
    }
    ImGui::SameLine(static_cast<float>(width - 110));
    if (ImGui::Button("Save as Default##Save As Default Configuration")) {
        getXTouchManager()->saveAll(true);
    }
}

void XTouchWidget::drawDetail(XTouchDevice& device) {
    // The warning does not stop the configuration from being edited.
    if (!device.isAttached()) {
        drawStatusMarker(
            "Tovenal was unable to attach this X-Touch Mini device, is it being used by another program?",
            false, false);
    }
    XTouchConfiguration* configuration = device.configuration.get();
    if (configuration == nullptr || chosen.inputType == kXTouchNoInput) {
        return;
    }
    // Keeps the control index inside the current type's count, since a change of type or an
    // activity selection may have left it out of range.
    if (chosen.control < 0 || chosen.control >= xtouchControlCount(chosen.inputType)) {
        chosen.control = 0;
    }
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    // Both children fill the rest of the window height, less a 10-pixel margin. The detail child
    // also fills the remaining width, less 10 pixels.
    const float bottom = static_cast<float>(height) - ImGui::GetCursorPosY() - 10.0f;
    if (ImGui::BeginChild("InputChild", ImVec2(250.0f, bottom), true)) {
        drawControlList(*configuration);
    }
    ImGui::EndChild();
    ImGui::SameLine();
    if (ImGui::BeginChild("DetailChild", ImVec2(-10.0f, bottom), true)) {
        drawSelectedPanel();
    }
    ImGui::EndChild();
}

void XTouchWidget::drawSelectedPanel() {
    switch (chosen.inputType) {
    case kXTouchEncoders:
        drawDualEncoderPanel(chosen.control);
        break;
    case kXTouchSliders:
        drawSliderPanel();
        break;
    // Buttons fall here; no input has already returned in drawDetail.
    default:
        drawButtonPanel();
        break;
    }
    ImGui::NewLine();
    drawFinders(3);
}

bool XTouchWidget::treeNode(const std::string& label) const {
    // With openTrees set, every node is forced open on each frame.
    if (openTrees) {
        ImGui::SetNextItemOpen(true);
    }
    return ImGui::TreeNode(label.c_str());
}

int XTouchWidget::tabFlags(int position) const {
    // Only the tab whose position equals chosenTab is forced selected; -1 matches none.
    return chosenTab == position ? ImGuiTabItemFlags_SetSelected : ImGuiTabItemFlags_None;
}

// ---- control list ----

void XTouchWidget::drawControlList(XTouchConfiguration& configuration) {
    // Rows are indexed by input type, and row 0 (no input) is blank.
    static const char* const kHeadings[][2] = {
        {"", ""},
        {"Encoders", "Use the small numbered buttons to drap and drop the encoders"},
        {"Sliders", "Use the small numbered buttons to drap and drop the sliders"},
        {"Buttons", "Use the small numbered buttons to drap and drop the buttons"},
    };
    ImGui::TextUnformatted(kHeadings[chosen.inputType][0]);
    ImGui::SameLine();
    HelpTip(kHeadings[chosen.inputType][1]);
    const int count = xtouchControlCount(chosen.inputType);
    for (int index = 0; index < count; ++index) {
        drawControlRow(configuration, index);
    }
}

void XTouchWidget::drawControlRow(XTouchConfiguration& configuration, int index) {
    // The row's widgets are scoped by its index, so the handle and clear button of one row do not
    // clash with the same widgets in another row.
    ImGui::PushID(index);
    drawDragHandle(configuration, index);
    drawClearButton(configuration, index);
    ImGui::SameLine(75.0f);
    std::string name;
    // A button that swaps a dual encoder shows a fixed name in place of its own.
    if (chosen.inputType == kXTouchButtons && configuration.isEncoderSwapButton(index)) {
        name = "Encoder Swap";
    } else if (chosen.inputType == kXTouchEncoders) {
        name = configuration.dualEncoders[static_cast<size_t>(index)].name.str();
    } else if (chosen.inputType == kXTouchSliders) {
        name = configuration.sliders[static_cast<size_t>(index)].name.str();
    } else {
        name = configuration.buttons[static_cast<size_t>(index)].name.str();
    }
    // The "##Input-n" suffix keeps radio IDs distinct when two controls share a name.
    const std::string label = xtouchFieldText(name) + "##Input-" + std::to_string(index);
    if (ImGui::RadioButton(label.c_str(), chosen.control == index)) {
        chosen.control = index;
    }
    ImGui::PopID();
}

void XTouchWidget::drawDragHandle(XTouchConfiguration& configuration, int index) {
    // Encoder swap buttons get no handle, so they can be neither dragged nor dropped onto.
    if (chosen.inputType == kXTouchButtons && configuration.isEncoderSwapButton(index)) {
        ImGui::TextUnformatted(" ");
        return;
    }
    const char* type = kXTouchDragTypes[chosen.inputType];
    const std::string text = std::to_string(index);
    ImGui::Button((text + "##" + text).c_str());
    if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_None)) {
        // The payload names its list, so that a drop after Activity switched lists is ignored.
        const int payload[3] = {index, chosen.unit, chosen.inputType};
        ImGui::SetDragDropPayload(type, payload, sizeof payload);
        ImGui::Text("%s %s", "Swap ", text.c_str());
        ImGui::EndDragDropSource();
    }
    if (ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload* dropped = ImGui::AcceptDragDropPayload(type)) {
            // Only a payload of exactly three ints is read: index, unit and input type.
            if (dropped->DataSize == static_cast<int>(sizeof(int) * 3)) {
                const int* values = static_cast<const int*>(dropped->Data);
                // The source is rebuilt from the payload's unit and type; its control comes from
                // values[0].
                const XTouchSelection source{values[1], values[2], 0};
                if (dropXTouchControl(configuration, source, values[0], chosen, index) ==
                    XTouchDropResult::kEncoderSwapButton) {
                    queueMessageBox("Error", "Unable to swap encoder buttons");
                }
                // Pages are closed because the drop has moved controls to new indexes.
                closePages();
            }
        }
        ImGui::EndDragDropTarget();
    }
}

void XTouchWidget::drawClearButton(XTouchConfiguration& configuration, int index) {
    const size_t at = static_cast<size_t>(index);
    bool content = false;
    if (chosen.inputType == kXTouchEncoders) {
        // CLR is drawn only for a control that has something to clear.
        content = dualEncoderHasContent(configuration.dualEncoders[at]);
    } else if (chosen.inputType == kXTouchSliders) {
        content = configuration.sliders[at].hasContent();
    } else {
        content = configuration.buttons[at].hasContent();
    }
    if (!content) {
        return;
    }
    ImGui::SameLine(35.0f);
    // Inside the row's index: the list and its unit keep one list's armed button from another's.
    const std::string list = std::to_string(chosen.unit) + "_" + std::to_string(chosen.inputType);
    if (confirmButton("CLR", ImGui::GetID(("Clear_" + list).c_str()), nullptr, std::string())) {
        // Pages are closed before the clear, because they may point into the control being
        // emptied.
        closePages();
        if (chosen.inputType == kXTouchEncoders) {
            clearDualEncoder(configuration, index);
        } else if (chosen.inputType == kXTouchSliders) {
            clearSlider(configuration, index);
        } else {
            clearButton(configuration, index);
        }
    }
}

// ---- button panel ----

void XTouchWidget::drawButtonPanel() {
    // The control index was kept in range by drawDetail before this panel is drawn.
    XTouchConfiguration* configuration = selectedConfiguration();
    if (configuration == nullptr) {
        return;
    }
    const int index = chosen.control;
    if (configuration->isEncoderSwapButton(index)) {
        ImGui::TextUnformatted("This button is configured to swap a dual encoder");
        return;
    }
    XTouchButton& button = configuration->buttons[static_cast<size_t>(index)];
    const std::string unique = ids();
    std::string name = xtouchFieldText(button.name);
    ImGui::SetNextItemWidth(300.0f);
    // The name is edited in a copy and written back only when it changes.
    if (ImGui::InputText(("Name##" + ids()).c_str(), &name)) {
        button.name = name;
    }
    bool useDataref = button.UseDataref;
    if (ImGui::Checkbox(("Use Dataref##ButtonUseDataref_" + unique).c_str(), &useDataref)) {
        setButtonUseDataref(button, useDataref);
    }
    // Long Press Mode is offered only for buttons that run commands.
    if (!button.UseDataref) {
        bool longPress = button.LongPressMode;
        if (ImGui::Checkbox(("Long Press Mode##LongPressMode_" + ids()).c_str(), &longPress)) {
            setLongPressMode(button, longPress);
        }
    }
    const ClipboardClick click =
        drawClipboardButtons("Button", button.hasContent(), clipboard.button.hasContent());
    if (click == ClipboardClick::kCopy) {
        copyButton(*configuration, index, clipboard);
    } else if (click == ClipboardClick::kPaste) {
        closePages();
        pasteButton(*configuration, index, clipboard);
        // After a paste the panel stops for this frame; the pasted button is drawn on the next
        // one.
        return;
    }
    ImGui::NewLine();
    if (button.UseDataref) {
        drawButtonNumericDataref(button);
    } else {
        drawButtonCommands(button);
    }
    ImGui::NewLine();
    // The LED tree appears only for buttons that have an LED.
    if (XTouchConfiguration::isLedButton(index) &&
        treeNode("LED Operation##ButtonLEDOperationTree_" + unique)) {
        drawLedPanel();
        ImGui::TreePop();
    }
}

void XTouchWidget::drawButtonNumericDataref(XTouchButton& button) {
    if (!treeNode("Numeric Dataref##NumericDataRefTree_" + ids())) {
        return;
    }
    const WidgetNameScope named(&button.numericDataref, "NumericDataref_" + ids());
    drawDatarefEditor(button.numericDataref, true, false, false, false, false);
    ImGui::Separator();
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    // The slave list width follows the window width, less 55 pixels.
    drawSlaveDatarefs(button.numericDataref, static_cast<float>(width - 55), ids());
    ImGui::TreePop();
}

void XTouchWidget::drawSlaveDatarefs(NewDataRef& master, float width, const std::string& idSuffix) {
    // A new slave starts as a default dataref at the end of the list.
    if (ImGui::Button(("Add a Slave Dataref##AddSlave_" + idSuffix).c_str())) {
        master.slaveDatarefs.emplace_back();
    }
    ImGui::SameLine();
    HelpTip("Slave datarefs will be updated with the same value as the master when the master is incremented "
            "or set");
    if (master.slaveDatarefs.empty()) {
        return;
    }
    // No wider than the detail region it is drawn in.
    const float shownWidth = std::min(width, ImGui::GetContentRegionAvail().x);
    if (ImGui::BeginChild("SlaveDatarefs", ImVec2(shownWidth, 150.0f), true)) {
        for (size_t i = 0; i < master.slaveDatarefs.size(); ++i) {
            NewDataRef& slave = master.slaveDatarefs[i];
            const WidgetNameScope named(&slave, "Slave_" + idSuffix + "_" + std::to_string(i));
            if (deleteButton(ImGui::GetID(("DeleteSlave_" + idSuffix + "_" + std::to_string(i)).c_str()),
                             "Delete")) {
                // The loop stops after an erase because the later indexes have shifted; the
                // remaining slaves are drawn next frame.
                master.slaveDatarefs.erase(master.slaveDatarefs.begin() + static_cast<long>(i));
                break;
            }
            ImGui::SameLine();
            drawDatarefEditor(slave, true, true, false, false, false);
            // The warning is shown only for a dataref that is valid but not writable.
            if (slave.isValid() && !slave.isWritable()) {
                drawStatusSign("The slave dataref must be writable", false);
            }
            ImGui::Separator();
        }
    }
    ImGui::EndChild();
}

void XTouchWidget::drawButtonCommands(XTouchButton& button) {
    if (!treeNode("Command(s)##CommandsTree_" + ids())) {
        return;
    }
    // Short and long press lists get tabs only in long press mode; tabFlags can force one tab
    // chosen.
    if (button.LongPressMode) {
        if (ImGui::BeginTabBar("DualEncoderTabBar")) {
            if (ImGui::BeginTabItem("Short Press Command(s)", nullptr, tabFlags(0))) {
                drawCommandList(button.shortPressCommands, "ShortPress");
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Long Press Command(s)", nullptr, tabFlags(1))) {
                drawCommandList(button.longPressCommands, "LongPress");
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    } else {
        drawCommandList(button.shortPressCommands, "ShortPress");
    }
    ImGui::TreePop();
}
