#include "plugin/editor/KeyPadKeyEditWidget.h"

#include "plugin/base/MessageBoxes.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/config/ConfigurationFiles.h"
#include "plugin/config/ConfigurationSaving.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/config/KeypadCrossReference.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/editor/keypad/KeypadEditorFiles.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/ui/FileDialog.h"
#include "plugin/ui/FontFiles.h"
#include "plugin/ui/ImGuiContextScope.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

namespace {

constexpr int kEditorWidth = 965;
constexpr int kEditorHeight = 550;
constexpr float kEditorFontPixels = 14.0f;
const ImVec4 kEditorYellow(1.0f, 1.0f, 0.0f, 1.0f);
const ImVec4 kEditorGreen(0.0f, 1.0f, 0.0f, 1.0f);

KeyPadKeyEditWidget*& editWidgetInstance() {
    static KeyPadKeyEditWidget* editor = nullptr;
    return editor;
}

KeyPadConfiguration& editedConfiguration() {
    return KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
}

bool editingMainConfiguration() {
    return KeyPadConfigurationManager::getInstance()->getCurrentIndex() == 0;
}

// The "Yes" / "No" pair of a confirmation popup; true on "Yes".
bool confirmedInPopup(const char* name, const char* warning) {
    bool confirmed = false;
    if (ImGui::BeginPopupModal(name, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextColored(kEditorYellow, "%s", warning);
        if (ImGui::Button("No")) {
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Yes")) {
            confirmed = true;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    return confirmed;
}

} // namespace

KeyPadKeyEditWidget::KeyPadKeyEditWidget(int left, int top, int right, int bottom)
    : QntImWindow(left, top, right, bottom, xplm_WindowDecorationRoundRectangle) {
    editWidgetInstance() = this;
    ChangeTitle("Tovenal Configuration Editor");
}

KeyPadKeyEditWidget::~KeyPadKeyEditWidget() {
    deleteDialogs();
    releaseCommandTracking();
    if (editWidgetInstance() == this) {
        editWidgetInstance() = nullptr;
    }
}

KeyPadKeyEditWidget* KeyPadKeyEditWidget::getInstance() {
    if (editWidgetInstance() == nullptr) {
        const ImGuiContextScope keepContext;
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        QntImWindow::NewWindowRect(kEditorWidth, kEditorHeight, left, top, right, bottom);
        auto* editor = new KeyPadKeyEditWidget(left, top, right, bottom);
        editor->InitContext();
        editor->CenterOnMainMonitor();
    }
    return editWidgetInstance();
}

bool KeyPadKeyEditWidget::exists() {
    return editWidgetInstance() != nullptr;
}

void KeyPadKeyEditWidget::destroyInstance() {
    delete editWidgetInstance();
}

KeyPadUnit* KeyPadKeyEditWidget::getEditUnit() {
    return &editedConfiguration().unit(editUnit);
}

void KeyPadKeyEditWidget::selectKey(int unit, int key) {
    if (unit < 0 || unit >= kKeyPadUnitCount || key < 0 || key >= static_cast<int>(kKeyPadKeyCount)) {
        return;
    }
    editUnit = unit;
    editKey = key;
}

void KeyPadKeyEditWidget::selectActiveKey(int unit, int key) {
    if (!GlobalSettings().activity || hasDetail() || (unit == editUnit && key == editKey)) {
        return;
    }
    selectKey(unit, key);
    skipOneFrame = true;
}

void KeyPadKeyEditWidget::generateCrossReference() {
    generateKeypadCrossReference();
}

void KeyPadKeyEditWidget::ConfigureContext() {
    addFontFile(SystemFontPath("Roboto-Regular.ttf"), kEditorFontPixels);
    iconFont = addFontFile(PluginFontPath("icon.ttf"), kEditorFontPixels);
    fixedFont = addFontFile(SystemFontPath("DejaVuSansMono.ttf"), kEditorFontPixels);
    windowFlags |= ImGuiWindowFlags_MenuBar;
}

void KeyPadKeyEditWidget::BuildContents() {
    keypadEditorUsed = true;
    drawPopups();
    if (pollSaveAsDialog(false) || pollOpenDialog(false)) {
        ImGui::TextColored(kEditorYellow, "Waiting for File Selection....");
        return;
    }
    drawMenuBar();
    drawTabs();
}

void KeyPadKeyEditWidget::OnHidden() {
    deleteDialogs();
    releaseCommandTracking();
    for (const std::string& warning : unsavedConfigurationWarnings()) {
        queueMessageBox("Warning", warning);
    }
    RequestDelete();
}

// ---- menu bar ----

void KeyPadKeyEditWidget::drawMenuBar() {
    if (!ImGui::BeginMenuBar()) {
        return;
    }
    drawFileMenu();
    ImGui::SetCursorPosX(50.0f);
    ImGui::TextColored(editingMainConfiguration() ? kEditorGreen : kEditorYellow, "%s",
                       editedConfiguration().filePath.c_str());
    drawMenuBarControls();
    ImGui::EndMenuBar();
}

void KeyPadKeyEditWidget::drawMenuBarControls() {
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    ImGui::SetCursorPosX(static_cast<float>(width - 275));
    KeyPadUnit& unit = *getEditUnit();
    bool shifted = unit.currentShift != 0;
    if (ImGui::Checkbox("Shift", &shifted)) {
        unit.currentShift = shifted ? 1 : 0;
        runConfigurationService(configurationServices().configurationChanged);
    }
    bool activity = GlobalSettings().activity;
    if (ImGui::Checkbox("Activity", &activity)) {
        GlobalSettings().activity = activity;
        WriteSettings(std::string());
    }
    HelpTip("Enable to allow key selection on key activity");
    if (!editedConfiguration().filePath.empty()) {
        ImGui::SetCursorPosX(static_cast<float>(width - 120));
        if (ImGui::Button("Revert##RevertConfiguration")) {
            confirmRevertRequested = true;
        }
        HelpTip("Revert will remove any configuration changes since the last save.");
    }
    ImGui::SetCursorPosX(static_cast<float>(width - 50));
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
        newEditorConfiguration();
    }
    if (ImGui::MenuItem("Open")) {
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
        saveCurrentConfiguration(getPluginDirectory() + "X-Keys.json");
        const ImGuiContextScope keepContext;
        runConfigurationService(configurationServices().closeVirtualDevices);
        runConfigurationService(configurationServices().openVirtualDevices);
    }
    if (ImGui::MenuItem("Append")) {
        appendMode = true;
        pollOpenDialog(true);
    }
    if (ImGui::MenuItem("Clear")) {
        clearEditorConfiguration();
    }
    if (hasPath && ImGui::MenuItem("Revert Changes")) {
        confirmRevertRequested = true;
    }
    if (ImGui::MenuItem("Generate Cross Reference")) {
        generateCrossReference();
    }
    if (!isMain && ImGui::MenuItem("Close") && !closeEditorConfigurationUnlessChanged()) {
        confirmCloseRequested = true;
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
    for (size_t index = 0; index < labels.size(); ++index) {
        const int choice = static_cast<int>(index);
        if (ImGui::MenuItem(labels[index].c_str(), nullptr, choice == current)) {
            chooseEditorConfiguration(choice);
        }
    }
    ImGui::EndMenu();
}

void KeyPadKeyEditWidget::drawPopups() {
    if (confirmRevertRequested) {
        ImGui::OpenPopup("Confirm Revert");
        confirmRevertRequested = false;
    }
    if (confirmCloseRequested) {
        ImGui::OpenPopup("Confirm Close");
        confirmCloseRequested = false;
    }
    if (confirmedInPopup("Confirm Revert", "WARNING - Any changes made since the last time you saved will be "
                                           "lost.\nDo you still want to revert?\n\n")) {
        revertEditorConfiguration();
    }
    if (confirmedInPopup("Confirm Close",
                         "WARNING - This configuration has unsaved changes. Any changes made "
                         "since the last time you saved will be lost.\nDo you still want to "
                         "close?\n\n")) {
        closeEditorConfiguration();
    }
}

// ---- file dialogs ----

bool KeyPadKeyEditWidget::pollOpenDialog(bool start) {
    if (openDialog == nullptr) {
        if (start) {
            openDialog = createFileDialog();
            openDialog->open(getXPlaneDirectory(), "X-Keys_", false);
        }
        return false;
    }
    if (openDialog->IsShown() && !openDialog->isClosed() && !openDialog->isOk()) {
        return true;
    }
    const std::string path = openDialog->isOk() ? openDialog->selectedPath() : std::string();
    deleteWindow(openDialog);
    openDialog = nullptr;
    const bool appending = appendMode;
    appendMode = false;
    if (!path.empty()) {
        if (appending) {
            appendConfigurationFile(path);
        } else {
            openConfiguration(path);
        }
    }
    return true;
}

bool KeyPadKeyEditWidget::pollSaveAsDialog(bool start) {
    if (saveAsDialog == nullptr) {
        if (start) {
            saveAsDialog = createFileDialog();
            saveAsDialog->open(getXPlaneDirectory(), std::string(), true);
        }
        return false;
    }
    if (saveAsDialog->IsShown() && !saveAsDialog->isClosed() && !saveAsDialog->isOk()) {
        return true;
    }
    const std::string path = saveAsDialog->isOk() ? saveAsDialog->selectedPath() : std::string();
    deleteWindow(saveAsDialog);
    saveAsDialog = nullptr;
    if (!path.empty()) {
        saveCurrentConfiguration(path);
        const ImGuiContextScope keepContext;
        runConfigurationService(configurationServices().closeVirtualDevices);
        runConfigurationService(configurationServices().openVirtualDevices);
    }
    return true;
}

void KeyPadKeyEditWidget::deleteDialogs() {
    if (openDialog != nullptr) {
        deleteWindow(openDialog);
        openDialog = nullptr;
    }
    if (saveAsDialog != nullptr) {
        deleteWindow(saveAsDialog);
        saveAsDialog = nullptr;
    }
    appendMode = false;
}

// ---- tabs ----

void KeyPadKeyEditWidget::drawTabs() {
    if (!ImGui::BeginTabBar("EditWidgetMainTab")) {
        return;
    }
    if (ImGui::BeginTabItem("Keys")) {
        drawKeysTab();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Configuration Comments")) {
        releaseCommandTracking();
        drawCommentsTab();
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void KeyPadKeyEditWidget::drawKeysTab() {
    if (skipOneFrame) {
        // The key changed from outside: this frame's widgets would still show the old key.
        skipOneFrame = false;
        return;
    }
    drawKeyPicker();
}

void KeyPadKeyEditWidget::drawKeyPicker() {
    ImGui::SetNextItemWidth(120.0f);
    ImGui::Combo("Unit##EditUnit", &editUnit,
                 "Unit 0\0Unit 1\0Unit 2\0Unit 3\0Unit 4\0Unit 5\0Unit 6\0Unit 7\0");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120.0f);
    if (ImGui::InputInt("Key##EditKey", &editKey)) {
        selectKey(editUnit, editKey < 0 ? 0 : (editKey > 255 ? 255 : editKey));
    }
    KeyPadUnit& unit = *getEditUnit();
    KeyPadKey& key = unit.key(unit.currentShift, editKey);
    std::string name = key.Name.str();
    ImGui::Text("Key %d: %s", editKey, name.c_str());
}

void KeyPadKeyEditWidget::drawCommentsTab() {
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    ImGui::InputTextMultiline("Comments", &editedConfiguration().configurationComments,
                              ImVec2(static_cast<float>(width - 120), static_cast<float>(height - 75)),
                              ImGuiInputTextFlags_AllowTabInput);
}
