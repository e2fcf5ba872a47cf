#include "plugin/editor/streamdeck/SDEditWidget.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/streamdeck/StreamDeckManager.h"
#include "plugin/ui/FileDialog.h"
#include "plugin/ui/FontFiles.h"
#include "plugin/ui/ImGuiContextScope.h"

#include <imgui.h>

namespace {

constexpr int kSDEditorWidth = 1030;
constexpr int kSDEditorHeight = 550;
constexpr float kSDEditorFontPixels = 14.0f;

SDEditWidget*& sdEditorInstance() {
    static SDEditWidget* editor = nullptr;
    return editor;
}

} // namespace

SDEditWidget::SDEditWidget(int left, int top, int right, int bottom, int decoration)
    : QntImWindow(left, top, right, bottom, static_cast<XPLMWindowDecoration>(decoration)) {
    ChangeTitle("Stream Deck Configuration Editor");
    sdEditorInstance() = this;
    manager = StreamDeckManager::getInstance();
    settings = &GlobalSettings();
}

SDEditWidget::~SDEditWidget() {
    if (sdEditorInstance() == this) {
        sdEditorInstance() = nullptr;
    }
}

SDEditWidget* SDEditWidget::getInstance() {
    if (sdEditorInstance() == nullptr) {
        const ImGuiContextScope keepContext;
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        QntImWindow::NewWindowRect(kSDEditorWidth, kSDEditorHeight, left, top, right, bottom);
        auto* editor = new SDEditWidget(left, top, right, bottom, xplm_WindowDecorationRoundRectangle);
        editor->InitContext();
        editor->CenterOnMainMonitor();
    }
    return sdEditorInstance();
}

bool SDEditWidget::exists() {
    return sdEditorInstance() != nullptr;
}

void SDEditWidget::destroyInstance() {
    // No context scope here: the window's own context is often the current one, and the
    // window's destructor already puts back the right one.
    delete sdEditorInstance();
}

SDConfiguration& SDEditWidget::document() {
    return manager->getConfiguration();
}

void SDEditWidget::ConfigureContext() {
    addFontFile(SystemFontPath("Roboto-Regular.ttf"), kSDEditorFontPixels);
    iconFont = addFontFile(PluginFontPath("icon.ttf"), kSDEditorFontPixels);
    fixedFont = addFontFile(SystemFontPath("DejaVuSansMono.ttf"), kSDEditorFontPixels);
}

void SDEditWidget::BuildContents() {
    widgetCounter = 0;
    streamDeckEditorUsed = true;
    if (formulaPage != nullptr) {
        drawFormulaView();
        return;
    }
    if (dataSourcePage != nullptr) {
        drawDataSourceView();
        return;
    }
    if (selectedAppendMode) {
        drawSelectedAppend();
        return;
    }
    drawMenuBar();
    drawTabs();
}

void SDEditWidget::drawTabs() {
    if (!ImGui::BeginTabBar("ConfigurationTabBar")) {
        return;
    }
    if (ImGui::BeginTabItem("Key Definitions")) {
        drawKeyDefinitions();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Encoder Definitions")) {
        drawEncoderDefinitions();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Definition List")) {
        drawDefinitionList();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Configuration Comments")) {
        drawConfigurationComments();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Configuration Options")) {
        drawConfigurationOptions();
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void SDEditWidget::OnHidden() {
    RequestDelete();
}

void SDEditWidget::drawMenuBar() {}

bool SDEditWidget::drawConfirmRevertPopup() {
    return false;
}

bool SDEditWidget::runAppendFileDialog(bool) {
    return false;
}

void SDEditWidget::drawConfigurationComments() {}

void SDEditWidget::drawConfigurationOptions() {}
