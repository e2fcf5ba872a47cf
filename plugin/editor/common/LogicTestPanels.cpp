// The logic test list, the logic test editor and the data-source page, shared by every editor.
#include "plugin/editor/common/BoundedTextField.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/IconButtons.h"
#include "plugin/editor/common/KeyPadUtilities.h"
#include "plugin/editor/common/ListDragDrop.h"
#include "plugin/editor/common/LogicTestActions.h"
#include "plugin/editor/common/Utf8Text.h"
#include "plugin/editor/common/ValueTexts.h"
#include "plugin/model/ConditionsBase.h"
#include "plugin/model/ExpressiveDataref.h"
#include "plugin/model/KeyModelServices.h"
#include "plugin/model/LogicTest.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kLogicTestPayload = "DND_TESTS";
constexpr float kLogicListWidth = 250.0f;
constexpr float kLogicListBottomGap = 10.0f;
constexpr float kLogicTypeWidth = 100.0f;
constexpr float kLogicCompareWidth = 150.0f;
constexpr float kLogicCommentWidth = 300.0f;
constexpr float kLogicSourceModeWidth = 150.0f;
const ImVec4 kLogicGreen(0.0f, 1.0f, 0.0f, 1.0f);
const ImVec4 kLogicRed(1.0f, 0.0f, 0.0f, 1.0f);
const ImVec4 kLogicYellow(1.0f, 1.0f, 0.0f, 1.0f);
constexpr int kLogicDatarefFinder = 2;

uint64_t logicTestId(const LogicTest& test) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&test));
}

std::string testLabel(const LogicTest& test, const char* label) {
    return uniqueLabel(&test, label);
}

void logicResultText(bool result) {
    if (result) {
        ImGui::TextColored(kLogicGreen, "TRUE");
    } else {
        ImGui::TextColored(kLogicRed, "FALSE");
    }
}

void drawLogicDatarefValue(ExpressiveDataref& logicDataref) {
    if (!logicDataref.isValid()) {
        ImGui::TextUnformatted("No Logic Dataref Defined");
        return;
    }
    const DatarefValue value = logicDataref.getValue();
    ImGui::Text("Logic Dataref Integer Value: %d", value.integer);
    if (logicDataref.isFloat()) {
        ImGui::Text("Logic Dataref Float Value: %f", static_cast<double>(value.decimal));
    }
}

void drawSourceButton(KeyPadUtilities& editor, LogicTest& test) {
    if (test.overrideDataSource) {
        ImGui::PushStyleColor(ImGuiCol_Text, kLogicYellow);
    }
    if (ImGui::Button(testLabel(test, "Source##LogicTestDataSource").c_str())) {
        editor.dataSourcePage = &test;
    }
    if (test.overrideDataSource) {
        ImGui::PopStyleColor();
        const DatarefValue value = test.dataSource().getValue();
        char text[128] = {};
        std::snprintf(text, sizeof text, "Source Integer Value: %d\nSource Float Value: %f", value.integer,
                      static_cast<double>(value.decimal));
        ImGui::SameLine();
        KeyPadUtilities::drawHelpMarker(text);
    }
}

void drawLogicTestRows(KeyPadUtilities& editor, std::vector<LogicTest*>& tests, ConditionsBase& set,
                       ExpressiveDataref& logicDataref) {
    // Rows of different sets never share an identifier, so a drag does not jump to another key's list.
    ImGui::PushID(&set);
    bool selectedThisFrame = false;
    const int count = std::min(static_cast<int>(tests.size()), set.itemCount());
    for (int i = 0; i < count; ++i) {
        LogicTest& test = *tests[static_cast<std::size_t>(i)];
        ImGui::PushID(i);
        const std::string number = std::to_string(i);
        ImGui::Button(number.c_str());
        listDragSource(kLogicTestPayload, &set, editor.documentGeneration, i, "Swap " + number);
        if (ImGui::BeginDragDropTarget()) {
            if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kLogicTestPayload)) {
                dropLogicTest(set, payload->Data, static_cast<std::size_t>(payload->DataSize),
                              editor.documentGeneration, i);
            }
            ImGui::EndDragDropTarget();
        }
        ImGui::SameLine();
        if (editor.deleteButton(logicTestId(test), "Delete")) {
            set.removeItem(i);
            ImGui::PopID();
            break;
        }
        ImGui::SameLine();
        const std::string summary = validUtf8(describeLogicTest(test));
        if (ImGui::RadioButton(testLabel(test, (summary + "##ElementSelection").c_str()).c_str(),
                               set.selectedIndex == i)) {
            chooseLogicTestItem(set, i, editor.autoSelect);
        }
        ImGui::SameLine();
        const bool result = test.evaluate(&logicDataref);
        logicResultText(result);
        if (editor.autoSelect && result && !selectedThisFrame) {
            set.selectedIndex = i;
            selectedThisFrame = true;
        }
        if (!test.comment.empty()) {
            ImGui::SameLine();
            KeyPadUtilities::drawHelpMarker(test.comment);
        }
        ImGui::PopID();
    }
    ImGui::PopID();
}

} // namespace

void KeyPadUtilities::drawLogicTestList(std::vector<LogicTest*>& tests, ConditionsBase& set,
                                        ExpressiveDataref& logicDataref) {
    const ImVec2 available = ImGui::GetContentRegionAvail();
    if (ImGui::BeginChild("Logic Tests", ImVec2(kLogicListWidth, available.y - kLogicListBottomGap), true)) {
        if (ImGui::Button(set.getAddLabel().c_str())) {
            set.addPending = true;
        }
        if (!logicDataref.isValid() && set.itemCount() >= 2) {
            ImGui::SameLine();
            drawStatusMarker(
                "Having multiple logic test when there is no defined logic dataref can result in "
                "ambiguous test selections",
                true, false);
        }
        ImGui::NewLine();
        ImGui::TextUnformatted("Logic Tests");
        ImGui::SameLine();
        drawHelpMarker("Use the numbered buttons on the left to drag and drop the tests to rearrange their "
                       "precedence order.\nUse the radio button to select and change the element associated "
                       "with the test.");
        drawLogicDatarefValue(logicDataref);
        ImGui::Checkbox("Auto Select", &autoSelect);
        ImGui::SameLine();
        drawHelpMarker(
            "When enabled the first condition that evaluates to TRUE will be selected.\n\nNote: This "
            "option will automatically be disabled if you manually select a condition.");
        ImGui::NewLine();
        drawLogicTestRows(*this, tests, set, logicDataref);
    }
    ImGui::EndChild();
}

bool KeyPadUtilities::drawLogicTestEditor(LogicTest& test, ExpressiveDataref& logicDataref,
                                          bool allowClickTypes) {
    bool changed = false;
    if (commentToggleIconButton(iconFont, widgetIdOf(&test))) {
        commentsShown = !commentsShown;
    }
    ImGui::SameLine();
    drawSourceButton(*this, test);
    ImGui::SameLine();
    changed |= ImGui::Checkbox(testLabel(test, "Not##LogicTestNot").c_str(), &test.negate);
    ImGui::SameLine();
    int typeCount = 0;
    const char* const* typeNames = getLogicTestTypeNames(typeCount);
    ImGui::SetNextItemWidth(kLogicTypeWidth);
    // A type outside the offered ones shows an empty entry and stays until another is chosen.
    changed |= ImGui::Combo(testLabel(test, "Comparison##LogicTestType").c_str(), &test.type, typeNames,
                            logicTestTypeChoices(allowClickTypes));
    if (usesCompareValue(test.type)) {
        ImGui::SameLine();
        std::string compare = test.getCompareValue();
        ImGui::SetNextItemWidth(kLogicCompareWidth);
        if (boundedInputText(testLabel(test, "Compare Value##LogicTestCompareValue"), compare,
                             kTypedCompareValueLength)) {
            test.setCompareValue(compare);
            changed = true;
        }
        if (logicDataref.isDualTyped()) {
            ImGui::SameLine();
            drawHelpMarker(
                "Your logic dataref is available in both an integer and floating point form.\n\nUse a "
                "decimal point in the Compare Value to indicate that you want the logic test done "
                "using floating point comparison.");
        }
    }
    if (logicTestSourceValid(test, logicDataref)) {
        logicResultText(test.evaluateWithClickArea(&logicDataref, currentClickArea()));
        ImGui::SameLine();
        const std::string last = "Last Test: " + validUtf8(test.description);
        ImGui::TextUnformatted(last.c_str());
    }
    if (commentsShown) {
        ImGui::SetNextItemWidth(kLogicCommentWidth);
        ImGui::InputText(testLabel(test, "Comment##LogicTestComment").c_str(), &test.comment);
    }
    return changed;
}

void KeyPadUtilities::drawDataSourceView() {
    LogicTest* test = dataSourcePage;
    if (test == nullptr) {
        return;
    }
    if (ImGui::Button("Return to Logic Test Definition")) {
        dataSourcePage = nullptr;
        return;
    }
    ImGui::NewLine();
    int mode = test->overrideDataSource ? 1 : 0;
    ImGui::SetNextItemWidth(kLogicSourceModeWidth);
    if (ImGui::Combo(testLabel(*test, "Data Source##LogicTestDataSource").c_str(), &mode,
                     "Default\0Override\0")) {
        setDataSourceOverride(*test, mode == 1);
    }
    ImGui::SameLine();
    drawHelpMarker(
        "The default data source is either the X-Keys Logic Dataref or the X-Touch Mini LED dataref. "
        "Choose override to use a different dataref for this logic test.");
    if (test->overrideDataSource) {
        drawDatarefEditor(test->dataSource(), false, false, false, false, false);
        drawFinders(kLogicDatarefFinder);
    }
}
