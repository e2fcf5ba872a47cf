#include "plugin/base/Utilities.h"
#include "plugin/editor/common/CommandListActions.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/KeyPadUtilities.h"
#include "plugin/model/ConditionalSpeechSet.h"
#include "plugin/model/ExpressiveDataref.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

namespace {

constexpr int kCommandsFinderOnly = 1;

// One text field with a typing limit; true when the text changed.
bool limitedTextField(const std::string& label, std::string& text, std::size_t limit, float width,
                      ImGuiInputTextFlags flags = 0) {
    std::string edited = text;
    ImGui::SetNextItemWidth(width);
    if (!ImGui::InputText(label.c_str(), &edited, flags)) {
        return false;
    }
    edited = limitTypedText(edited, text.size(), limit);
    if (edited == text) {
        return false;
    }
    text = edited;
    return true;
}

} // namespace

void KeyPadUtilities::drawCommandList(std::vector<KeyCommand>& commands) {
    holdCommandTrackingByMode();
    if (ImGui::Button("Add Command")) {
        addEditorCommand(commands);
    }
    for (std::size_t index = 0; index < commands.size(); ++index) {
        if (!drawCommandRow(commands, index)) {
            // The list moved under the rows still to come.
            break;
        }
    }
    drawFinders(kCommandsFinderOnly);
}

bool KeyPadUtilities::drawCommandRow(std::vector<KeyCommand>& commands, std::size_t index) {
    KeyCommand& command = commands[index];
    if (confirmButton("-", reinterpret_cast<uint64_t>(&command), iconFont, "Delete")) {
        deleteEditorCommand(commands, index);
        notifyEditedConfiguration();
        return false;
    }
    ImGui::SameLine();
    if (clipboardButton(uniqueLabel(&command, "CommandPaste_"), true)) {
        renameEditorCommand(command, limitTypedText(getClipboardText(), 0, kMaxCommandNameLength));
        notifyEditedConfiguration();
    }
    ImGui::SameLine();
    drawCommandModeCombo(command);
    ImGui::SameLine();
    std::string name = command.name;
    if (limitedTextField(uniqueLabel(&command, "Name##CommandName_"), name, kMaxCommandNameLength, 400.0f)) {
        renameEditorCommand(command, name);
        notifyEditedConfiguration();
    }
    const std::string check = commandCheckText(command);
    if (!check.empty()) {
        ImGui::SameLine();
        drawStatusMarker(check, false, false);
    }
    return true;
}

void KeyPadUtilities::drawCommandModeCombo(KeyCommand& command) {
    int count = 0;
    const char* const* names = getCommandModeNames(count);
    int mode = command.mode;
    ImGui::SetNextItemWidth(100.0f);
    const std::string label = "Command Mode##CommandMode_" + std::to_string(widgetCounter++);
    // A mode outside the list (from a file) shows an empty entry and stays until one is chosen.
    const char* shown = mode >= 0 && mode < count ? names[mode] : "";
    if (ImGui::BeginCombo(label.c_str(), shown)) {
        for (int choice = 0; choice < count; ++choice) {
            if (ImGui::Selectable(names[choice], choice == mode) && choice != mode) {
                setEditorCommandMode(command, choice);
                notifyEditedConfiguration();
            }
        }
        ImGui::EndCombo();
    }
}

void KeyPadUtilities::drawSpeechSet(ConditionalSpeechSet& speech, ExpressiveDataref& logicDataref) {
    if (speech.addPending) {
        speech.addPendingItem();
        notifyEditedConfiguration();
    }
    std::vector<LogicTest*> tests;
    tests.reserve(speech.items.size());
    for (SpeechItem& item : speech.items) {
        tests.push_back(&item.test);
    }
    ImGui::BeginGroup();
    drawLogicTestList(tests, speech, logicDataref);
    ImGui::EndGroup();
    ImGui::SameLine();
    const ImVec2 windowSize = ImGui::GetWindowSize();
    const float height = windowSize.y - ImGui::GetCursorPosY() - 10.0f;
    if (ImGui::BeginChild("SpeechString", ImVec2(windowSize.x - 275.0f, height), true)) {
        ImGui::NewLine();
        if (speech.isIndex(speech.selectedIndex)) {
            SpeechItem& item = speech.items[static_cast<std::size_t>(speech.selectedIndex)];
            if (drawLogicTestEditor(item.test, logicDataref, false)) {
                notifyEditedConfiguration();
            }
            if (limitedTextField(uniqueLabel(&item, "Speech##Speech_"), item.Speech, kMaxSpeechTextLength,
                                 350.0f, ImGuiInputTextFlags_NoUndoRedo)) {
                notifyEditedConfiguration();
            }
        }
    }
    ImGui::EndChild();
}
