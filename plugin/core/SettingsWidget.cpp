/*
 * Shows the settings window and applies the user's edits. Checkboxes, sliders and number fields
 * write straight into the global record through its atomic fields, so they take effect at once.
 * The two colours and the hardware unit ids are edited in member copies and stored only by save,
 * and only after the duplicate-id check passes. cancel and OnHidden refresh the key LEDs and
 * request deletion, so they drop those copies but not the direct edits. BuildContents runs every
 * frame: it resyncs the colour copies when a new settings read has happened, then draws the load
 * delay, five tabs and the buttons.
 */
#include "plugin/core/SettingsWidget.h"

#include "plugin/base/MessageBoxes.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/base/SettingRanges.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/core/KeyLeds.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "plugin/editor/EditorOpeners.h"
#include "plugin/streamdeck/StreamDeckManager.h"
#include "plugin/ui/FontFiles.h"

#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace {

constexpr int kSettingsWindowWidth = 700;
constexpr int kSettingsWindowHeight = 500;
constexpr float kItemWidth = 100.0f;
constexpr float kRegularPixels = 14.0f;
constexpr float kSamplePixels = 30.0f;
constexpr uint32_t kShortestLongPress = 100;
constexpr const char* kNumberSample = "-0123456789.";
constexpr const char* kDuplicateIds = "You cannot assign the same ID to different units";

// An atomic setting edited through a plain copy, stored back when the control changed it.
template <typename Control> bool editBool(std::atomic<bool>& setting, Control&& control) {
    // An atomic cannot be handed to ImGui as bool*, so a copy is edited and written back only when
    // the control reports a change, leaving unchanged frames from storing to a field device
    // threads read.
    bool value = setting;
    const bool changed = control(value);
    if (changed) {
        setting = value;
    }
    return changed;
}

bool settingCheckbox(const char* label, std::atomic<bool>& setting) {
    return editBool(setting, [&](bool& value) { return ImGui::Checkbox(label, &value); });
}

bool byteSlider(const char* label, std::atomic<int>& setting) {
    // The stored value is moved to the nearest point of kByteSettingRange before narrowing to
    // uint8_t; the empty format string hides the number on the slider.
    uint8_t value = static_cast<uint8_t>(kByteSettingRange.nearest(setting.load()));
    const auto least = static_cast<uint8_t>(kByteSettingRange.low);
    const auto most = static_cast<uint8_t>(kByteSettingRange.high);
    // False unless the user moved the slider this frame, so callers push device updates only on a
    // real change.
    if (!ImGui::SliderScalar(label, ImGuiDataType_U8, &value, &least, &most, "")) {
        return false;
    }
    setting = value;
    return true;
}

void helpTip(const char* text) {
    ImGui::SameLine();
    QntImWindow::HelpTip(text);
}

// ImGui colour editors work in 0..1: 255 becomes 1.0 and 128 about 0.502.
std::array<float, 3> fractionsOf(const std::array<int, 3>& rgb) {
    return {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
}

// The conversion truncates: 0.502 × 255 = 128.01 gives 128, and 1.0 gives 255.
std::array<int, 3> bytesOf(const std::array<float, 3>& colour) {
    return {static_cast<int>(colour[0] * 255), static_cast<int>(colour[1] * 255),
            static_cast<int>(colour[2] * 255)};
}

// The files a Save could not write, each with why (their lines were logged at the click).
void reportUnwrittenSettings(const std::vector<std::string>& lines) {
    // Everything was written, so no box appears.
    if (lines.empty()) {
        return;
    }
    std::string text = "Not every settings file was saved:";
    for (const std::string& line : lines) {
        text += "\n\n" + line;
    }
    queueMessageBox("Error Saving Settings", text);
}

} // namespace

SettingsWidget::SettingsWidget(int left, int top, int right, int bottom, XPLMWindowDecoration decoration)
    : QntImWindow(left, top, right, bottom, decoration) {
    ChangeTitle("Tovenal Settings");
    SetShown(true);
    // The first call always differs from the default shownReading, so the colour copies are filled
    // here.
    followSettingsRead();
    // The count is capped at kXKeysSlotCount; every loop and setter below bounds its index by
    // deviceCount.
    deviceCount = std::min(getXKeysDeviceCount(), kXKeysSlotCount);
    for (int i = 0; i < deviceCount; ++i) {
        // The ids are a snapshot taken at opening; the combos change only this copy until save.
        assignedIds[static_cast<size_t>(i)] = getXKeysDevice(i)->unitId();
    }
}

void SettingsWidget::ConfigureContext() {
    // sampleFont may stay null, and drawNumberSample checks for that before pushing it.
    addFontFile(SystemFontPath("Roboto-Regular.ttf"), kRegularPixels);
    sampleFont = addFontFile(SystemFontPath("Roboto-Bold.ttf"), kSamplePixels);
}

void SettingsWidget::setLoadDelay(int seconds) {
    GlobalSettings().loadDelay = kLoadDelaySettingRange.nearest(seconds);
}

void SettingsWidget::setLongPressDelay(uint32_t milliseconds) {
    const uint32_t highest = static_cast<uint32_t>(kLongPressSettingRange.high);
    // Clamped to 100 and the range's top, so typing 50 stores 100.
    GlobalSettings().longPressDelay = static_cast<int>(std::clamp(milliseconds, kShortestLongPress, highest));
}

void SettingsWidget::setAssignedId(int device, int id) {
    // An index outside the known devices is ignored.
    if (device >= 0 && device < deviceCount) {
        assignedIds[static_cast<size_t>(device)] = id;
    }
}

// Compares every pair once: ids {2, 5, 2} fail at i = 0, j = 2; zero or one device always passes.
bool SettingsWidget::hasUniqueHardwareIds() const {
    for (int i = 0; i < deviceCount; ++i) {
        for (int j = i + 1; j < deviceCount; ++j) {
            if (assignedIds[static_cast<size_t>(i)] == assignedIds[static_cast<size_t>(j)]) {
                return false;
            }
        }
    }
    return true;
}

void SettingsWidget::setHardwareIdMode(bool on) {
    GlobalSettings().useHardwareUnitId = on;
    updateKeyLeds(true);
}

void SettingsWidget::setSettingHardwareIds(bool on) {
    // Entering id-setting mode clears every light flag and turns all LEDs off, so lighting one
    // device afterwards picks it out; leaving restores normal LEDs.
    settingHardwareIds = on;
    if (on) {
        lightDevice.fill(false);
        for (int i = 0; i < deviceCount; ++i) {
            getXKeysDevice(i)->allLedsOff();
        }
    } else {
        updateKeyLeds(true);
    }
}

void SettingsWidget::setLightDevice(int device, bool on) {
    if (device < 0 || device >= deviceCount) {
        return;
    }
    lightDevice[static_cast<size_t>(device)] = on;
    if (on) {
        getXKeysDevice(device)->allLedsOn();
    } else {
        getXKeysDevice(device)->allLedsOff();
    }
}

// The flag is stored before the restart so the restarted manager sees it; loadAll runs only when
// support is enabled and a manager exists.
void SettingsWidget::setXTouchDisabled(bool disabled) {
    GlobalSettings().disableXTouch = disabled;
    // The editor points into the devices about to go: it saves first, as closing would.
    closeXTouchEditorForRestart();
    restartXTouchManager();
    if (!disabled && getXTouchManager() != nullptr) {
        getXTouchManager()->loadAll();
    }
}

void SettingsWidget::setStreamDeckDisabled(bool disabled) {
    GlobalSettings().disableStreamDeck = disabled;
    StreamDeckManager* manager = StreamDeckManager::getInstance();
    // The link is started or stopped only when its running state disagrees with the new setting.
    if (disabled && manager->getLink().isRunning()) {
        manager->stopLink();
    } else if (!disabled && !manager->getLink().isRunning()) {
        manager->startLink();
    }
}

// A reload reads another configuration's settings: the copies show those, so Save never writes
// one aircraft's colours into another's file.
void SettingsWidget::followSettingsRead() {
    if (shownReading == settingsReading()) {
        return;
    }
    shownReading = settingsReading();
    backgroundColor = fractionsOf(GlobalSettings().backgroundColor);
    textColor = fractionsOf(GlobalSettings().textColor);
}

bool SettingsWidget::save() {
    // Resyncs first, so a reload since the last frame replaces the colour copies before they are
    // stored.
    followSettingsRead();
    // Duplicate ids stop the save before anything is written; the window stays open and false is
    // returned.
    if (GlobalSettings().useHardwareUnitId && !hasUniqueHardwareIds()) {
        queueMessageBox("Error", kDuplicateIds);
        return false;
    }
    if (GlobalSettings().useHardwareUnitId) {
        // Ids are pushed to the devices only in hardware id mode; otherwise the edited copies are
        // dropped.
        for (int i = 0; i < deviceCount; ++i) {
            setXKeysHardwareUnitId(i, assignedIds[static_cast<size_t>(i)]);
        }
    }
    GlobalSettings().backgroundColor = bytesOf(backgroundColor);
    GlobalSettings().textColor = bytesOf(textColor);
    // The empty path means the per-configuration path last read or written; any lines naming
    // unwritten files become one message box.
    reportUnwrittenSettings(WriteSettings("", WriteAsker::Pilot));
    updateKeyLeds(true);
    RequestDelete();
    return true;
}

void SettingsWidget::cancel() {
    // Only the copies are discarded here; settings changed through the checkboxes and sliders stay
    // as they are.
    updateKeyLeds(true);
    RequestDelete();
}

// Closing the window behaves as Cancel.
void SettingsWidget::OnHidden() {
    updateKeyLeds(true);
    RequestDelete();
}

void SettingsWidget::BuildContents() {
    followSettingsRead();
    drawLoadDelay();
    if (ImGui::BeginTabBar("SettingsTabBar")) {
        // Each tab's drawing function is called only while that tab is selected.
        const std::pair<const char*, void (SettingsWidget::*)()> tabs[] = {
            {"Numeric Window", &SettingsWidget::drawNumericWindowTab},
            {"X-Keys Settings", &SettingsWidget::drawXKeysTab},
            {"X-Touch Mini Settings", &SettingsWidget::drawXTouchTab},
            {"Stream Deck Settings", &SettingsWidget::drawStreamDeckTab},
            {"Miscellaneous", &SettingsWidget::drawMiscellaneousTab},
        };
        for (const auto& [name, draw] : tabs) {
            if (ImGui::BeginTabItem(name)) {
                (this->*draw)();
                ImGui::EndTabItem();
            }
        }
        ImGui::EndTabBar();
    }
    drawButtons();
}

void SettingsWidget::drawLoadDelay() {
    int delay = GlobalSettings().loadDelay;
    ImGui::SetNextItemWidth(kItemWidth);
    // Step 1 for the arrows and 100 as the fast step; setLoadDelay clamps whatever is typed.
    if (ImGui::InputInt("Load Delay (seconds)", &delay, 1, 100)) {
        setLoadDelay(delay);
    }
    helpTip(
        "On rare occasions some aircraft need a delay after loading to create all their custom commands and "
        "datarefs.\n\nEnter a delay in seconds for Tovenal to wait after the aircraft is loaded before "
        "loading "
        "and validating the configuration.");
}

void SettingsWidget::drawNumericWindowTab() {
    settingCheckbox("Show Numeric Window", GlobalSettings().showNumericBuffer);
    helpTip(
        "Uncheck this if you are going to show the numeric buffer data on a Virtual Device key.\n\n In this "
        "case you may not want it displayed on the X-Plane window when numeric data has been entered.");
    // With the window hidden, its sample and colour controls are not drawn.
    if (!GlobalSettings().showNumericBuffer) {
        return;
    }
    drawNumberSample();
    ImGui::Columns(3, "##NumericOptions", false);
    settingCheckbox("Always Show Background", GlobalSettings().showBackground);
    ImGui::NextColumn();
    const ImGuiColorEditFlags flags = ImGuiColorEditFlags_NoInputs;
    // Edits the member copy only; the global colour changes on save.
    ImGui::ColorEdit3("Background Color", backgroundColor.data(), flags);
    if (ImGui::IsItemHovered() && !tooltipHiddenByModal()) {
        ImGui::SetTooltip("Numeric Buffer Background Color Picker");
    }
    ImGui::NextColumn();
    ImGui::ColorEdit3("Text Color", textColor.data(), flags);
    if (ImGui::IsItemHovered() && !tooltipHiddenByModal()) {
        ImGui::SetTooltip("Numeric Buffer Font Color Picker");
    }
    ImGui::Columns(1);
}

void SettingsWidget::drawNumberSample() {
    if (sampleFont != nullptr) {
        ImGui::PushFont(sampleFont);
    }
    const ImVec2 textSize = ImGui::CalcTextSize(kNumberSample);
    // Two colours and one style variable are pushed here and popped after the child, so the counts
    // must stay paired.
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 5.0f);
    ImGui::PushStyleColor(ImGuiCol_ChildBg,
                          ImVec4(backgroundColor[0], backgroundColor[1], backgroundColor[2], 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(textColor[0], textColor[1], textColor[2], 1.0f));
    // The child spans the window width less 18 pixels and is 1.7 times the text height.
    ImGui::BeginChild("##SampleNumberChild", ImVec2(ImGui::GetWindowWidth() - 18.0f, textSize.y * 1.7f),
                      true);
    // Centres the sample inside the child: a 640-pixel width and 200-pixel text put it at x = 220.
    ImGui::SetCursorPosX((ImGui::GetWindowWidth() - textSize.x) / 2.0f);
    ImGui::TextUnformatted(kNumberSample);
    ImGui::EndChild();
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar();
    if (sampleFont != nullptr) {
        ImGui::PopFont();
    }
}

void SettingsWidget::drawXKeysTab() {
    if (byteSlider("Led Intensity", GlobalSettings().ledBrightness)) {
        setAllXKeysIntensity();
    }
    if (byteSlider("Blink Speed", GlobalSettings().blinkFrequency)) {
        setAllXKeysBlinkRate();
    }
    ImGui::Columns(3, "##SpeechColumns", false);
    settingCheckbox("Enable Numeric Speech", GlobalSettings().enableNumericSpeech);
    ImGui::NextColumn();
    settingCheckbox("Enable Command Speech", GlobalSettings().enableCommandSpeech);
    ImGui::Columns(1);
    bool idMode = GlobalSettings().useHardwareUnitId;
    if (ImGui::Checkbox("Enable Hardware ID Mode", &idMode)) {
        setHardwareIdMode(idMode);
    }
    // The same check that save enforces, shown while the ids are being edited.
    if (GlobalSettings().useHardwareUnitId && !hasUniqueHardwareIds()) {
        ImGui::Separator();
        ImGui::TextColored(ImVec4(1.0f, 0.0f, 0.0f, 1.0f), "%s", kDuplicateIds);
        ImGui::Separator();
    }
    bool setting = settingHardwareIds;
    if (ImGui::Checkbox("Set Hardware ID's", &setting)) {
        setSettingHardwareIds(setting);
    }
    if (settingHardwareIds) {
        drawHardwareIdRows();
    }
}

void SettingsWidget::drawHardwareIdRows() {
    // The combo index is the id itself, so choosing the fourth entry stores id 3.
    static const char* const kIds[] = {" 0 ", " 1", " 2", " 3", " 4", " 5", " 6", " 7"};
    ImGui::Columns(3, "##UnitIDCOlumns");
    for (const char* heading : {"Light Device", "Device Type", "Assigned ID"}) {
        ImGui::TextUnformatted(heading);
        ImGui::NextColumn();
    }
    for (int i = 0; i < deviceCount; ++i) {
        const std::string number = std::to_string(i);
        bool light = lightDevice[static_cast<size_t>(i)];
        if (ImGui::Checkbox((number + "##LightDevice_" + number).c_str(), &light)) {
            setLightDevice(i, light);
        }
        ImGui::NextColumn();
        // On the line of the check box and combo beside it, which have frame padding.
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(getXKeysDevice(i)->displayName());
        ImGui::NextColumn();
        // The combo only offers 0..7, so a stored id outside that range is shown at the nearer end
        // and stored only if the user picks a value.
        int id = std::clamp(assignedIds[static_cast<size_t>(i)], 0, 7);
        // 8 entries, with 4 visible before the list scrolls.
        if (ImGui::Combo(("##UnitIdCombu_" + number).c_str(), &id, kIds, 8, 4)) {
            setAssignedId(i, id);
        }
        ImGui::NextColumn();
    }
    ImGui::Columns(1);
}

void SettingsWidget::drawXTouchTab() {
    bool disabled = GlobalSettings().disableXTouch;
    if (ImGui::Checkbox("Disable X-Touch Support", &disabled)) {
        setXTouchDisabled(disabled);
    }
    helpTip("When checked Tovenal will not attach to any X-Touch Mini Devices allowing you to use them with "
            "other "
            "programs.");
    settingCheckbox("Stay in Mackie Mode", GlobalSettings().keepMackieMode);
    helpTip("When checked Tovenal will leave the X-Touch Mini in Mackie mode when exit X-Plane.");
}

void SettingsWidget::drawStreamDeckTab() {
    bool disabled = GlobalSettings().disableStreamDeck;
    if (ImGui::Checkbox("Disable Stream Deck Support", &disabled)) {
        setStreamDeckDisabled(disabled);
    }
    helpTip("When checked Tovenal will stop trying to communicate with the Stream Deck software.");
}

void SettingsWidget::drawMiscellaneousTab() {
    settingCheckbox("Auto Save", GlobalSettings().autoSave);
    helpTip("When this is checked Tovenal will save a time stamped copy of any configurations that were "
            "edited to "
            "the Tovenal/AutoSave folder.");
    settingCheckbox("Immediate Clear - Delete", GlobalSettings().immediateDelete);
    helpTip("When this is checked Tovenal will clear / delete objects as soon as the clear / trashcan "
            "buttons are "
            "clicked.\n\nWhen unchecked, the clear / delete button will turn into a green Ok button for 3 "
            "seconds. "
            "You must click this Ok button within 3 seconds for the clear / delete to occur.");
    // A negative stored delay is shown as 0 before the unsigned conversion, instead of wrapping to
    // a huge value.
    auto delay = static_cast<uint32_t>(std::max(GlobalSettings().longPressDelay.load(), 0));
    const uint32_t step = 1;
    ImGui::SetNextItemWidth(kItemWidth);
    // Step 1 with no fast step; setLongPressDelay enforces the limits.
    if (ImGui::InputScalar("Long Press Delay (MS)", ImGuiDataType_U32, &delay, &step, nullptr, "%u")) {
        setLongPressDelay(delay);
    }
    helpTip(
        "This is the long press detection time in milliseconds when using an X-Touch Mini button or Stream "
        "Deck in Long Press mode.");
    settingCheckbox("Debug Logging", GlobalSettings().debugLogging);
    helpTip("When this is checked Tovenal will write debug information to the log.txt file.");
}

void SettingsWidget::drawButtons() {
    // Placed 110 pixels from the right and 40 from the bottom, room for both buttons on one line.
    ImGui::SetCursorPos(ImVec2(ImGui::GetWindowWidth() - 110.0f, ImGui::GetWindowHeight() - 40.0f));
    if (ImGui::Button("Cancel")) {
        cancel();
    }
    ImGui::SameLine();
    if (ImGui::Button("Save")) {
        // The result is not needed: on failure save has already queued its error and the window
        // stays open.
        save();
    }
}

SettingsWidget* openSettingsWindow() {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    QntImWindow::NewWindowRect(kSettingsWindowWidth, kSettingsWindowHeight, left, top, right, bottom);
    // The window is not kept here; it ends itself through RequestDelete in save, cancel or
    // OnHidden.
    auto* window = new SettingsWidget(left, top, right, bottom, xplm_WindowDecorationRoundRectangle);
    window->InitContext();
    window->CenterOnMainMonitor();
    return window;
}
