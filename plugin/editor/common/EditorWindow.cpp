#include "plugin/editor/common/EditorWindow.h"

#include "plugin/base/MessageBoxes.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/ui/FontFiles.h"
#include "plugin/ui/SharedFontAtlas.h"

#include <imgui.h>

namespace {

constexpr float kEditorFontPixels = 14.0f;
const ImVec4 kEditorYellow(1.0f, 1.0f, 0.0f, 1.0f);

} // namespace

EditorWindow::EditorWindow(int left, int top, int right, int bottom, XPLMWindowDecoration decoration,
                           const std::string& title, bool menuBar)
    : QntImWindow(left, top, right, bottom, decoration), hasMenuBar(menuBar) {
    ChangeTitle(title);
}

void EditorWindow::releaseDocument() {
    closePages();
    DropActiveField();
}

std::shared_ptr<SharedFontAtlas> EditorWindow::SharedFonts() {
    FontSet set;
    set.name = "editors at 14 pixels";
    set.files = {SystemFontPath("Roboto-Regular.ttf"), PluginFontPath("icon.ttf"),
                 SystemFontPath("DejaVuSansMono.ttf")};
    return sharedFontAtlas(set, [files = set.files](SharedFontAtlas& shared) {
        for (const std::string& file : files) {
            shared.fonts.push_back(addFontFile(shared.atlas, file, kEditorFontPixels));
        }
    });
}

void EditorWindow::ConfigureContext() {
    const std::vector<ImFont*>& fonts = SharedFontsInUse()->fonts;
    iconFont = fonts[1];
    fixedFont = fonts[2];
    if (hasMenuBar) {
        windowFlags |= ImGuiWindowFlags_MenuBar;
    }
}

bool EditorWindow::drawOpenPage() {
    if (formulaPage != nullptr) {
        drawFormulaView();
        return true;
    }
    if (dataSourcePage != nullptr) {
        drawDataSourceView();
        return true;
    }
    return false;
}

void EditorWindow::drawWaitingForFile() {
    ImGui::TextColored(kEditorYellow, "Waiting for File Selection....");
}

void EditorWindow::drawActivityCheckbox(const char* help) {
    bool activity = GlobalSettings().activity;
    if (ImGui::Checkbox("Activity", &activity)) {
        GlobalSettings().activity = activity;
        WriteSettings(std::string());
    }
    ImGui::SameLine();
    HelpTip(help);
}

bool EditorWindow::drawRevertButton(const char* label) {
    const bool clicked = ImGui::Button(label);
    ImGui::SameLine();
    HelpTip("Revert will remove any configuration changes since the last save.");
    return clicked;
}

float EditorWindow::revertButtonSpan() {
    const ImGuiStyle& style = ImGui::GetStyle();
    return ImGui::CalcTextSize("Revert").x + 2.0f * style.FramePadding.x + style.ItemSpacing.x +
           ImGui::CalcTextSize("(?)").x + style.ItemSpacing.x;
}

bool EditorWindow::confirmedInPopup(const char* name, const char* warning) {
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

bool EditorWindow::confirmedRevert() {
    return confirmedInPopup("Confirm Revert",
                            "WARNING - Any changes made since the last time you saved will be "
                            "lost.\nDo you still want to revert?\n\n");
}

void EditorWindow::warnOfUnsavedChanges(const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) {
        queueMessageBox("Warning", warning);
    }
}
