// The expressive-commands panel of the keypad and Stream Deck editors: the list of commands on
// the left, the selected command's fields, variables, expression and "Test" on the right.
#include "platform/os/Clipboard.h"
#include "plugin/base/Utilities.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/ExpressiveCommandActions.h"
#include "plugin/editor/common/KeyPadUtilities.h"
#include "plugin/editor/common/ValueTexts.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

namespace {

const ImVec4 kExpressiveRed(1.0f, 0.0f, 0.0f, 1.0f);
const ImVec4 kExpressiveGreen(0.0f, 1.0f, 0.0f, 1.0f);

std::string commandSuffix(const void* owner) {
    return uniqueLabel(owner, "");
}

// Height left in the window below the cursor, less a margin.
float expressiveRegionHeight(float margin) {
    return ImGui::GetWindowHeight() - ImGui::GetCursorPosY() - margin;
}

const char* resultDatarefProblem(const NewDataRef& dataref) {
    if (dataref.getName().empty()) {
        return "[ERROR You must specify a dataref]";
    }
    if (!dataref.isValid()) {
        return "[ERROR Invalid Dataref]";
    }
    if (!dataref.isWritable()) {
        return "[ERROR Dataref must be writable]";
    }
    return nullptr;
}

std::string variableValueText(FormulaVariable& variable) {
    char text[300];
    std::snprintf(text, sizeof text, "%s (%f)", variable.getName().c_str(), variable.dataref.getFloat());
    return text;
}

} // namespace

template <class Commands> void KeyPadUtilities::drawExpressiveCommandsOf(Commands& commands) {
    const int frame = ImGui::GetFrameCount();
    releaseTestedExpressiveCommandsIn(commands, frame, false);
    ImGui::BeginChild("ExpressiveCommands", ImVec2(300.0f, expressiveRegionHeight(10.0f)), true);
    if (ImGui::Button("Add Expressive Command")) {
        addExpressiveCommand(commands);
        notifyEditedConfiguration();
    }
    ImGui::SameLine();
    drawHelpMarker("Hint: Drag and Drop the three digit buttons to rearrange the expressive commands.");
    ImGui::Separator();
    const std::vector<bool> duplicates = duplicateNameRows(commands);
    int i = 0;
    for (auto row = commands.begin(); row != commands.end(); ++row, ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d", i);
        ImGui::Button(number);
        listDragSource("DND_TESTS", &commands, documentGeneration, i, "Move " + row->Name);
        ListDragPayload dragged;
        if (acceptListDrop("DND_TESTS", &commands, documentGeneration, i, commands.size(), dragged)) {
            moveExpressiveCommand(commands, dragged.index, i);
            notifyEditedConfiguration();
            break; // the rows changed places under the loop
        }
        ExpressiveCommand& command = *row;
        ImGui::SameLine();
        if (confirmButton("-", reinterpret_cast<uintptr_t>(&command), iconFont, "Delete")) {
            deleteExpressiveCommand(commands, i);
            notifyEditedConfiguration();
            break;
        }
        ImGui::SameLine();
        if (ImGui::Selectable((command.Name + "##ExpressiveCommand_" + commandSuffix(&command)).c_str(),
                              command.selectedInEditor)) {
            selectExpressiveCommand(commands, i);
        }
        if (static_cast<size_t>(i) < duplicates.size() && duplicates[static_cast<size_t>(i)]) {
            ImGui::SameLine();
            drawStatusMarker("Duplicate Name", true, false);
        }
    }
    ImGui::EndChild();

    ImGui::SameLine();
    ImGui::BeginChild("ExpressiveCommand",
                      ImVec2(ImGui::GetWindowWidth() - 325.0f, expressiveRegionHeight(10.0f)), true);
    if (ExpressiveCommand* selected = selectedExpressiveCommand(commands)) {
        drawExpressiveCommandDetail(*selected, frame);
    }
    ImGui::EndChild();
}

void KeyPadUtilities::drawExpressiveCommands(std::vector<ExpressiveCommand>& commands) {
    drawExpressiveCommandsOf(commands);
}

void KeyPadUtilities::drawExpressiveCommands(std::list<ExpressiveCommand>& commands) {
    drawExpressiveCommandsOf(commands);
}

void KeyPadUtilities::drawExpressiveCommandDetail(ExpressiveCommand& command, int frame) {
    const std::string suffix = commandSuffix(&command);
    if (ImGui::Button("Copy Expressive Command")) {
        copyExpressiveCommand(command, scratchExpressiveCommand);
    }
    if (canPasteExpressiveCommand(scratchExpressiveCommand)) {
        ImGui::SameLine();
        if (ImGui::Button(("Paste##ExpressiveCommandPaste_" + suffix).c_str())) {
            pasteExpressiveCommand(scratchExpressiveCommand, command);
            notifyEditedConfiguration();
        }
    }
    ImGui::SetNextItemWidth(250.0f);
    if (ImGui::InputText(("Expressive Command Name##EXPCMDName_" + suffix).c_str(), &command.Name)) {
        notifyEditedConfiguration();
    }
    ImGui::Checkbox(("Dual Trigger##DualTrigger_" + suffix).c_str(), &command.DualTrigger);
    ImGui::SameLine();
    drawHelpMarker(
        "Expression will be evaluated twice, once on key down and then again on key up.\n\nSee the User "
        "Guide for the prefined variable that indicates if the event is a key down or up.");
    ImGui::Checkbox(("Allow Number Buffer Input##NumberBufferInput_" + suffix).c_str(),
                    &command.AllowNumberBufferInput);
    ImGui::SameLine();
    drawHelpMarker(
        "The number buffer will be cleared on a key down event.\n\nSee the User Guide for the prefined "
        "variables that indicate the number of characters in the number buffer and the float vale of the "
        "number buffer.");
    if (!ImGui::BeginTabBar("ExpressiveCommandBar")) {
        return;
    }
    if (ImGui::BeginTabItem("Result Dataref")) {
        drawExpressiveResultTab(command);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Variables")) {
        drawExpressiveVariablesTab(command);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Expression")) {
        releaseCommandTracking();
        drawExpressiveExpressionTab(command, frame);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Comments")) {
        releaseCommandTracking();
        ImGui::InputTextMultiline(("Comments##ExpressiveCommandComment_" + suffix).c_str(), &command.Comments,
                                  ImVec2(ImGui::GetWindowWidth() - 120.0f, expressiveRegionHeight(15.0f)),
                                  ImGuiInputTextFlags_AllowTabInput);
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void KeyPadUtilities::drawExpressiveResultTab(ExpressiveCommand& command) {
    NewDataRef& result = command.resultDataref;
    if (const char* problem = resultDatarefProblem(result)) {
        ImGui::TextColored(kExpressiveRed, "%s", problem);
    }
    drawDatarefEditor(result, false, false, false, false, false);
    ImGui::Separator();
    if (ImGui::Button("Add a Slave Dataref")) {
        result.slaveDatarefs.emplace_back();
    }
    ImGui::SameLine();
    drawHelpMarker(
        "Slave datarefs will be updated with the same value as the master when the master is incremented "
        "or set");
    if (!result.slaveDatarefs.empty()) {
        ImGui::BeginChild("SlaveDatarefs", ImVec2(ImGui::GetWindowWidth() - 30.0f, 150.0f), true);
        for (size_t i = 0; i < result.slaveDatarefs.size(); ++i) {
            NewDataRef& slave = result.slaveDatarefs[i];
            if (confirmButton("-", reinterpret_cast<uintptr_t>(&slave), iconFont, "Delete")) {
                result.slaveDatarefs.erase(result.slaveDatarefs.begin() + static_cast<long>(i));
                break;
            }
            ImGui::SameLine();
            ImGui::PushID(static_cast<int>(i));
            drawDatarefEditor(slave, false, true, false, false, false);
            ImGui::PopID();
            if (slave.isValid() && !slave.isWritable()) {
                ImGui::SameLine();
                drawStatusMarker("The slave dataref must be writable", false, false);
            }
        }
        ImGui::EndChild();
    }
    drawFinders(2);
}

void KeyPadUtilities::drawExpressiveVariablesTab(ExpressiveCommand& command) {
    if (ImGui::Button("Add New Variable##_")) {
        command.variables.emplace_back();
    }
    ImGui::Separator();
    bool anyDeleted = false;
    for (size_t i = 0; i < command.variables.size(); ++i) {
        FormulaVariable& variable = command.variables[i];
        const bool bound = variable.dataref.isValid();
        const bool open = ImGui::TreeNode(("Variable " + std::to_string(i)).c_str());
        if (!open) {
            ImGui::SameLine();
            if (bound) {
                ImGui::TextColored(kExpressiveGreen, "[%s] %s", variableValueText(variable).c_str(),
                                   variable.dataref.getName().c_str());
            } else {
                ImGui::TextColored(kExpressiveRed, "[%s (ERROR Invalid Dataref)]",
                                   variable.dataref.getName().c_str());
            }
            continue;
        }
        if (bound) {
            ImGui::TextColored(kExpressiveGreen, "[%s]", variableValueText(variable).c_str());
        } else {
            ImGui::TextColored(kExpressiveRed, "[%s (ERROR Invalid Dataref)]", variable.getName().c_str());
        }
        if (confirmButton("-", reinterpret_cast<uintptr_t>(&variable), iconFont, "Delete")) {
            variable.deletePending = true;
            anyDeleted = true;
        }
        ImGui::SameLine();
        ImGui::SetNextItemWidth(150.0f);
        std::string name = variable.getName();
        if (ImGui::InputText(("Variable Name##VariableName_" + uniqueLabel(&variable, "")).c_str(), &name)) {
            variable.setName(name);
        }
        drawDatarefEditor(variable.dataref, false, false, true, false, false);
        ImGui::TreePop();
    }
    if (anyDeleted) {
        removeDeletedVariables(command.variables);
        notifyEditedConfiguration();
    }
    drawFinders(2);
}

void KeyPadUtilities::drawExpressiveExpressionTab(ExpressiveCommand& command, int frame) {
    const std::string suffix = commandSuffix(&command);
    const float regionWidth = ImGui::GetWindowWidth() - 50.0f;
    ImGui::BeginChild("ExpressiveCommandExpression",
                      ImVec2(regionWidth, static_cast<float>(expressionAreaHeight)), true,
                      ImGuiWindowFlags_MenuBar);
    if (ImGui::BeginMenuBar()) {
        if (ImGui::BeginMenu("Edit##ExpressiveCommandEdit")) {
            if (ImGui::MenuItem("Copy##ExpressiveCommandCopy")) {
                setClipboardText(command.getExpression());
            }
            if (ImGui::MenuItem("Cut##ExpressiveCommandCut")) {
                setClipboardText(command.getExpression());
                command.setExpression(std::string());
            }
            if (ImGui::MenuItem("Paste##ExpressiveCommandPaste", nullptr, false, os::clipboardHoldsText())) {
                command.setExpression(getClipboardText());
            }
            ImGui::EndMenu();
        }
        ImGui::SetCursorPosX(regionWidth - 60.0f);
        if (ImGui::Button("-##ExpressionWindowSmaller", ImVec2(20.0f, 0.0f))) {
            expressionAreaHeight = smallerExpressionHeight(expressionAreaHeight);
        }
        if (ImGui::Button("+##ExpressionWindowLarger", ImVec2(20.0f, 0.0f))) {
            expressionAreaHeight = largerExpressionHeight(expressionAreaHeight);
        }
        ImGui::EndMenuBar();
    }
    if (fixedFont != nullptr) {
        ImGui::PushFont(fixedFont);
    }
    std::string expression = command.getExpression();
    if (ImGui::InputTextMultiline(
            ("Expression##FormulaExpression_" + suffix).c_str(), &expression,
            ImVec2(regionWidth - 130.0f, static_cast<float>(expressionAreaHeight) - 40.0f),
            ImGuiInputTextFlags_AllowTabInput)) {
        command.setExpression(expression);
        notifyEditedConfiguration();
    }
    if (fixedFont != nullptr) {
        ImGui::PopFont();
    }
    ImGui::EndChild();
    if (ImGui::Button("Test")) {
        testExpressiveCommand(command, frame);
    }
    ImGui::Text("Result: %f", command.resultDataref.getFloat());
    if (!command.statusText.empty()) {
        ImGui::SameLine();
        drawStatusMarker(command.statusText, false, false);
    }
}
