/*
 * Draws the key detail's Commands tab. It shows the key's logic value and a switch between plain
 * and conditional commands. With conditions on, it shows the condition's editor and a default
 * (false) and a true command set; otherwise one set. Each set has commands and speech tabs. The
 * switch goes through setUseConditionalCommands, which also resets the test. Opening any speech
 * tab calls releaseCommandTracking before the speech editor draws.
 */
#include "plugin/editor/KeyPadKeyEditWidget.h"

#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/keypad/KeyDetailActions.h"
#include "plugin/model/KeyPadUnit.h"

#include <imgui.h>

void KeyPadKeyEditWidget::drawKeyCommands(KeyPadKey& key) {
    // Evaluated first, so the test editor's description is current.
    key.commandLogicTest.evaluate(&key.logicDataref);
    drawLogicValueLine(key.logicDataref);
    // Copied to a local so the checkbox cannot flip the flag itself; the change goes through
    // setUseConditionalCommands, which also sets up the test.
    bool useConditions = key.useConditionalCommands;
    if (ImGui::Checkbox(uniqueLabel(&key, "Use Conditions##UseConditionalCommand_").c_str(),
                        &useConditions)) {
        setUseConditionalCommands(key, useConditions);
    }
    if (key.useConditionalCommands) {
        // Click comparison types are flagged only on hardware units; the editor below is still
        // drawn so the type can be changed.
        if (commandTestNeedsClickWarning(key, getEditUnit()->hardwareUnit)) {
            drawStatusMarker("The Comparison Type is not available on hardware units", true, false);
        }
        if (drawLogicTestEditor(key.commandLogicTest, key.logicDataref, true)) {
            notifyEditedConfiguration();
        }
    }
    ImGui::NewLine();
    if (key.useConditionalCommands) {
        // The two modes use tab bars with different IDs, so each keeps its own selected tab.
        drawConditionalCommandTabs(key);
    } else {
        drawPlainCommandTabs(key);
    }
}

void KeyPadKeyEditWidget::drawPlainCommandTabs(KeyPadKey& key) {
    if (!ImGui::BeginTabBar("NoLogicCommandTabBar")) {
        return;
    }
    if (ImGui::BeginTabItem("Commands")) {
        drawCommandList(key.defaultCommandSet.commands);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Speech")) {
        releaseCommandTracking();
        drawSpeechSet(key.defaultCommandSet.speechSet, key.logicDataref);
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void KeyPadKeyEditWidget::drawConditionalCommandTabs(KeyPadKey& key) {
    if (!ImGui::BeginTabBar("LogicCommandTabBar")) {
        return;
    }
    if (ImGui::BeginTabItem("False (Default) Commands##FalseCommands")) {
        drawCommandList(key.defaultCommandSet.commands);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("True Commands##TrueCommands")) {
        drawCommandList(key.trueCommandSet.commands);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("False (Default) Speech##FalseSpeech")) {
        releaseCommandTracking();
        drawSpeechSet(key.defaultCommandSet.speechSet, key.logicDataref);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("True Speech##TrueSpeech")) {
        releaseCommandTracking();
        drawSpeechSet(key.trueCommandSet.speechSet, key.logicDataref);
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}
