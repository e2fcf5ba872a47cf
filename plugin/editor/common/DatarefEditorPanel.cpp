// The dataref field group every editor uses where a dataref is named. It binds its record by name
// on every draw, so the value and the error sign are always current.
#include "plugin/base/Utilities.h"
#include "plugin/editor/common/BoundedTextField.h"
#include "plugin/editor/common/DatarefFieldActions.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/KeyPadUtilities.h"
#include "plugin/editor/common/Utf8Text.h"
#include "plugin/model/ExpressiveDataref.h"
#include "plugin/model/KeyPadUnit.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <cstdint>
#include <string>

namespace {

constexpr float kDatarefGroupWidth = 500.0f;
constexpr float kDatarefSmallField = 100.0f;
constexpr float kDatarefModeWidth = 150.0f;
constexpr float kDatarefLimitWidth = 75.0f;
const ImVec4 kDatarefGreen(0.0f, 1.0f, 0.0f, 1.0f);

std::string datarefLabel(const NewDataRef& dataref, const char* label) {
    return uniqueLabel(&dataref, label);
}

void datarefShownText(const std::string& text) {
    const std::string shown = validUtf8(text);
    ImGui::TextUnformatted(shown.c_str(), shown.c_str() + shown.size());
}

void errorSignOnLine(const std::string& problem) {
    if (!problem.empty()) {
        ImGui::SameLine();
        KeyPadUtilities::drawStatusMarker(problem, false, false);
    }
}

void drawDatarefValues(NewDataRef& dataref, bool variable, bool byteArray) {
    if (variable && dataref.isCustomString()) {
        datarefShownText("Current String Value: " + dataref.getCustomString());
    } else if (byteArray) {
        ImGui::Text("String Size: %d", dataref.getByteArraySize());
    } else {
        ImGui::Text("Current Integer Value: %d", dataref.getInt());
        if (dataref.isFloat()) {
            ImGui::Text("Current Float Value: %f", static_cast<double>(dataref.getFloat()));
        }
    }
}

void drawExpressionChoice(KeyPadUtilities& editor, ExpressiveDataref& dataref) {
    if (ImGui::Button(datarefLabel(dataref, "Define Expression##DefineExpression").c_str())) {
        editor.formulaPage = &dataref.formula();
    }
    editor.validationText = dataref.resolve();
    errorSignOnLine(editor.validationText);
    ImGui::SameLine();
    const std::string name = validUtf8(dataref.formula().getName());
    ImGui::TextColored(kDatarefGreen, "%s", name.c_str());
}

void drawDatarefName(KeyPadUtilities& editor, NewDataRef& dataref) {
    if (editor.clipboardButton(datarefLabel(dataref, "DatarefPaste"), true)) {
        editor.validationText = pasteDatarefName(dataref, getClipboardText());
    }
    ImGui::SameLine();
    std::string name = dataref.getName();
    if (boundedInputText(datarefLabel(dataref, "Dataref##DatarefName"), name, kTypedDatarefTextLength)) {
        editor.validationText = typeDatarefName(dataref, name);
    }
    errorSignOnLine(editor.validationText);
}

void drawDatarefIndex(KeyPadUtilities& editor, NewDataRef& dataref, bool variable, bool byteArray) {
    if (!dataref.isArray() || (variable && dataref.isCustomString())) {
        return;
    }
    if (byteArray) {
        if (dataref.getIndex() != 0) {
            editor.validationText = dataref.setIndex(0);
        }
        return;
    }
    const int count = datarefElementCount(dataref);
    const std::string label = "Array Index (0 to " + std::to_string(count - 1) + ")##ArrayIndex_" +
                              widgetIdOf(&dataref) + "_" + dataref.getName();
    int index = dataref.getIndex();
    ImGui::SetNextItemWidth(kDatarefSmallField);
    if (ImGui::InputInt(label.c_str(), &index)) {
        editor.validationText = setArrayIndexClamped(dataref, index);
    }
}

void drawIncrementLimits(NewDataRef& dataref) {
    std::string low = dataref.getMin();
    ImGui::SetNextItemWidth(kDatarefLimitWidth);
    if (boundedInputText(datarefLabel(dataref, "Minimum Value##Minimum Value"), low,
                         kTypedDatarefTextLength)) {
        dataref.setMin(low);
    }
    ImGui::SameLine();
    std::string high = dataref.getMax();
    ImGui::SetNextItemWidth(kDatarefLimitWidth);
    if (boundedInputText(datarefLabel(dataref, "Maximum Value##Maximum Value"), high,
                         kTypedDatarefTextLength)) {
        dataref.setMax(high);
    }
}

void drawIncrementParameter(NewDataRef& dataref) {
    const std::string parameter = incrementParameterName(dataref.IncrementMode);
    if (parameter == "Drag Factor") {
        ImGui::SetNextItemWidth(kDatarefModeWidth);
        ImGui::InputFloat(datarefLabel(dataref, "Drag Factor##DragFactor").c_str(), &dataref.DragFactor,
                          0.1f);
    } else if (parameter == "Set Value") {
        ImGui::SetNextItemWidth(kDatarefModeWidth);
        ImGui::InputFloat(datarefLabel(dataref, "Set Value##Set Value").c_str(), &dataref.RadioValue, 0.1f);
    } else if (parameter == "Increment By") {
        std::string amount = dataref.getIncrementAmount();
        ImGui::SetNextItemWidth(kDatarefLimitWidth);
        if (boundedInputText(datarefLabel(dataref, "Increment By##IncrementBy"), amount,
                             kTypedDatarefTextLength, ImGuiInputTextFlags_CharsDecimal)) {
            typeIncrementAmount(dataref, amount);
        }
        ImGui::SameLine();
        KeyPadUtilities::drawHelpMarker(
            "The absolute value you want to increment / decrement by.\n\nBlank defaults to a value of "
            "1.\n\nIf you want to adjust a float dataref the Increment By value must contain a decimal "
            "point to indicate that a float operation should be used.");
    }
}

void drawNumericSettings(KeyPadUtilities& editor, NewDataRef& dataref, bool limitedModes) {
    if (dataref.isWritable()) {
        ImGui::SetNextItemWidth(kDatarefSmallField);
        boundedInputText(datarefLabel(dataref, "Multiply By##Multiply By"), dataref.MultiplyBy,
                         kTypedMultiplyByLength);
        ImGui::SameLine();
        KeyPadUtilities::drawHelpMarker(
            "Data entered into the Number Buffer will be multiplied by this value before being "
            "written to the dataref.");
    }
    int modeCount = 0;
    const char* const* modeNames = getIncrementModeNames(modeCount);
    ImGui::SetNextItemWidth(kDatarefModeWidth);
    ImGui::Combo(datarefLabel(dataref, "Increment Mode##Increment Mode").c_str(), &dataref.IncrementMode,
                 modeNames, incrementModeChoices(limitedModes));
    const KeyPadUnit* unit = editor.getEditUnit();
    errorSignOnLine(hardwareModeProblem(dataref, unit != nullptr && unit->hardwareUnit));
    errorSignOnLine(writableModeProblem(dataref));
    drawIncrementLimits(dataref);
    if (dataref.IncrementMode > 0) {
        errorSignOnLine(incrementLimitsProblem(dataref));
        drawIncrementParameter(dataref);
    }
}

} // namespace

void KeyPadUtilities::drawDatarefEditor(NewDataRef& dataref, bool numeric, bool slave, bool variable,
                                        bool byteArray, bool limitedModes) {
    validationText = dataref.resolve();
    ImGui::PushItemWidth(kDatarefGroupWidth);
    bool expression = false;
    if (dataref.isExpressive()) {
        auto& expressive = static_cast<ExpressiveDataref&>(dataref);
        bool use = expressive.UseExpression;
        if (ImGui::Checkbox(datarefLabel(dataref, "Expression##UseExpression").c_str(), &use)) {
            setUseExpression(expressive, use);
        }
        expression = expressive.UseExpression;
        if (expression) {
            drawExpressionChoice(*this, expressive);
        }
    }
    if (!expression) {
        drawDatarefName(*this, dataref);
    }
    ImGui::PopItemWidth();
    if (!dataref.isValid()) {
        return;
    }
    if (!slave) {
        drawDatarefValues(dataref, variable, byteArray);
    }
    drawDatarefIndex(*this, dataref, variable, byteArray);
    if (slave) {
        return;
    }
    if (dataref.isFloat() && !variable) {
        ImGui::SetNextItemWidth(kDatarefSmallField);
        ImGui::InputInt(datarefLabel(dataref, "Float Scale Factor##ScaleFactor").c_str(),
                        &dataref.ScaleFactor, 1);
    }
    if (numeric) {
        drawNumericSettings(*this, dataref, limitedModes);
    }
}
