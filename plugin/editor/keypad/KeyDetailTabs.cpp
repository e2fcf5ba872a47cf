#include "plugin/editor/KeyPadKeyEditWidget.h"

#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/model/KeyPadUnit.h"
#include "plugin/ui/QntImWindow.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

void KeyPadKeyEditWidget::drawKeyDetailTabs(KeyPadKey& key) {
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    const ImVec2 available = ImGui::GetContentRegionAvail();
    if (ImGui::BeginChild("DetailChild", ImVec2(available.x - 10.0f, available.y - 10.0f), true)) {
        if (ImGui::BeginTabBar("KeyOptionsTabBar")) {
            drawKeyDetailTabItems(key);
            ImGui::EndTabBar();
        }
    }
    ImGui::EndChild();
}

void KeyPadKeyEditWidget::drawKeyDetailTabItems(KeyPadKey& key) {
    const bool hardwareUnit = getEditUnit()->hardwareUnit;
    if (ImGui::BeginTabItem("Logic Dataref")) {
        ImGui::NewLine();
        const XPLMDataRef before = key.logicDataref.getHandle();
        drawKeyDataref(key, false);
        if (key.logicDataref.getHandle() != before) {
            notifyEditedConfiguration();
        }
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Primary Leds")) {
        releaseCommandTracking();
        drawPrimaryLeds(key);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Commands")) {
        drawKeyCommands(key);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Numeric Dataref")) {
        ImGui::NewLine();
        const XPLMDataRef before = key.numericDataref.getHandle();
        drawKeyDataref(key, true);
        if (key.numericDataref.getHandle() != before) {
            notifyEditedConfiguration();
        }
        ImGui::EndTabItem();
    }
    if (key.numericDataref.isValid() && ImGui::BeginTabItem("Numeric Speech")) {
        releaseCommandTracking();
        drawSpeechSet(key.numericDataref.speechSet, key.logicDataref);
        ImGui::EndTabItem();
    }
    if (!hardwareUnit && ImGui::BeginTabItem("Font Colors")) {
        releaseCommandTracking();
        drawColorSet(key.fontColors, key.logicDataref);
        ImGui::EndTabItem();
    }
    if (!hardwareUnit && ImGui::BeginTabItem("Key Colors / Background")) {
        releaseCommandTracking();
        drawColorSet(key.keyColors, key.logicDataref);
        ImGui::EndTabItem();
    }
    if (!hardwareUnit && ImGui::BeginTabItem("Key Label")) {
        releaseCommandTracking();
        drawKeyLabels(key.conditionalLabels, key);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Key Comments")) {
        releaseCommandTracking();
        const ImVec2 region = ImGui::GetContentRegionAvail();
        ImGui::InputTextMultiline("Comments", &key.comments, ImVec2(region.x - 120.0f, region.y - 50.0f),
                                  ImGuiInputTextFlags_AllowTabInput);
        ImGui::EndTabItem();
    }
}

void KeyPadKeyEditWidget::drawPrimaryLeds(KeyPadKey& key) {
    (void)key;
}
