// The detail panels of the X-Touch Mini editor: dual encoder, encoder dataref, slider, LED and
// command list. Identifiers carry unit, input type, control (and encoder position, list index),
// never an address, so the same control keeps its widgets' state from frame to frame and the ids
// are the same in every run.
#include "platform/os/Clipboard.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/Utf8Text.h"
#include "plugin/editor/xtouch/XTouchWidget.h"
#include "plugin/ui/RowPlacement.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include <string>

namespace {

// How far from the region's right edge the clipboard buttons start.
constexpr float kCopyFromRight = 100.0f;
constexpr float kPasteFromRight = 200.0f;

const ImVec4 kXTouchPanelYellow(1.0f, 1.0f, 0.0f, 1.0f);

// The clipboard's text as a field may take it; false when there is nothing to paste.
bool readXTouchClipboard(std::string& text) {
    std::string pasted;
    if (!os::readClipboardText(pasted)) {
        return false;
    }
    text = xtouchFieldText(pasted);
    return true;
}

// A name field of at most 199 bytes; true when the user changed it.
bool xtouchNameField(const std::string& label, std::string& text, float width) {
    if (width > 0.0f) {
        ImGui::SetNextItemWidth(width);
    }
    std::string shown = xtouchFieldText(text);
    if (!ImGui::InputText(label.c_str(), &shown)) {
        return false;
    }
    text = shown;
    return true;
}

bool xtouchDecimalField(const std::string& label, const std::string& value, float width,
                        std::string& changed) {
    ImGui::SetNextItemWidth(width);
    changed = xtouchFieldText(value);
    return ImGui::InputText(label.c_str(), &changed, ImGuiInputTextFlags_CharsDecimal);
}

// A speech text of any length; what a file brought is shown as valid UTF-8 and kept until edited.
void xtouchSpeechField(const std::string& label, std::string& text) {
    ImGui::SetNextItemWidth(300.0f);
    std::string shown = validUtf8(text);
    if (ImGui::InputText(label.c_str(), &shown)) {
        text = shown;
    }
}

} // namespace

// ---- clipboard buttons ----

XTouchWidget::ClipboardClick XTouchWidget::drawClipboardButtons(const std::string& what, bool canCopy,
                                                                bool canPaste) {
    const std::string paste = "Paste " + what;
    const std::string copy = "Copy " + what;
    // Each has its own place whether or not the other is shown, so a second click where one stood
    // never presses the other; a narrow region moves them left, never out of it or onto each other.
    const float right = regionRightEdge();
    const float copyX = std::min(right - kCopyFromRight, right - buttonWidth(copy.c_str()));
    const float pasteX = std::min(right - kPasteFromRight,
                                  copyX - ImGui::GetStyle().ItemSpacing.x - buttonWidth(paste.c_str()));
    ClipboardClick click = ClipboardClick::kNone;
    if (canPaste) {
        sameLineAt(pasteX);
        if (ImGui::Button(paste.c_str())) {
            click = ClipboardClick::kPaste;
        }
    }
    if (canCopy) {
        sameLineAt(copyX);
        if (ImGui::Button(copy.c_str())) {
            click = ClipboardClick::kCopy;
        }
    }
    return click;
}

// ---- dual encoder ----

void XTouchWidget::drawDualEncoderPanel(int encoder) {
    XTouchConfiguration* configuration = selectedConfiguration();
    if (configuration == nullptr) {
        return;
    }
    XTouchDualEncoder& dual = configuration->dualEncoders[static_cast<size_t>(encoder)];
    XTouchButton& push =
        configuration->buttons[static_cast<size_t>(XTouchConfiguration::encoderButtonIndex(encoder))];
    std::string name = dual.name;
    if (xtouchNameField("Name##Name_" + ids(), name, 300.0f)) {
        dual.name = name;
    }
    const ClipboardClick click = drawClipboardButtons("Encoder", dualEncoderHasContent(dual),
                                                      dualEncoderHasContent(clipboard.encoder));
    if (click == ClipboardClick::kCopy) {
        copyDualEncoder(*configuration, encoder, clipboard);
    } else if (click == ClipboardClick::kPaste) {
        closePages();
        pasteDualEncoder(*configuration, encoder, clipboard);
        return;
    }
    bool dualMode = dual.DualMode;
    if (ImGui::Checkbox(("Dual Mode##DualMode_" + ids()).c_str(), &dualMode)) {
        closePages();
        setDualMode(*configuration, encoder, dualMode);
    }
    if (dual.DualMode) {
        ImGui::SameLine();
        ImGui::SetNextItemWidth(200.0f);
        int mode = dual.ButtonMode >= 0 && dual.ButtonMode <= 2 ? dual.ButtonMode : 0;
        if (ImGui::Combo(("Button Mode##DualEncoderButtonMode_" + ids()).c_str(), &mode,
                         "Toggle Encoder\0Momentary Swap Encoder\0Short Toggle / Long Command\0")) {
            setButtonMode(*configuration, encoder, mode);
        }
        ImGui::SameLine();
        HelpTip(
            "The short toggle / long command mode will all allow a long press to activate a selected "
            "command.\n\nWhen using more than two encoders, toggling will select the next encoder, wrapping "
            "back to the primary encoder after the last one.");
        ImGui::SetNextItemWidth(100.0f);
        int resetTime = dual.ResetTime;
        if (ImGui::InputInt(("Reset Time##EncoderResetTime_" + ids()).c_str(), &resetTime, 1, 100)) {
            dual.ResetTime = resetTime < 0 ? 0 : resetTime;
        }
        ImGui::SameLine();
        HelpTip("The time in seconds of inactivity that will reset the current encoder to the primary.\nA "
                "value of "
                "zero will never reset the current encoder.");
        if (dual.ButtonMode == XTouchDualEncoder::kShortToggleLongCommand) {
            drawCommandList(push.longPressCommands, "EncoderLongPress");
            ImGui::NewLine();
        }
        if (ImGui::Button("Add Encoder")) {
            addEncoder(dual);
        }
    }
    drawEncoderTabs(dual);
}

void XTouchWidget::drawEncoderTabs(XTouchDualEncoder& dual) {
    if (!ImGui::BeginTabBar("DualEncoderTabBar")) {
        return;
    }
    const int tabs = dual.DualMode ? static_cast<int>(dual.encoders.size())
                                   : std::min<int>(1, static_cast<int>(dual.encoders.size()));
    for (int position = 0; position < tabs; ++position) {
        XTouchEncoder& encoder = dual.encoders[static_cast<size_t>(position)];
        std::string title = position == 0   ? "Primary Encoder"
                            : position == 1 ? "Secondary Encoder"
                                            : "Encoder " + std::to_string(position + 1);
        title += "##EncoderTabItem_" + ids(position);
        if (!ImGui::BeginTabItem(title.c_str(), nullptr, tabFlags(position))) {
            continue;
        }
        bool deleteRequested = false;
        drawEncoderTab(encoder, position, deleteRequested);
        ImGui::EndTabItem();
        if (deleteRequested) {
            closePages();
            deleteEncoder(dual, position);
            break;
        }
    }
    if (ImGui::BeginTabItem(("Ring LED Expression##RingLedExpressions_" + ids()).c_str(), nullptr,
                            tabFlags(tabs))) {
        drawRingLedTab(dual);
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void XTouchWidget::drawEncoderTab(XTouchEncoder& encoder, int position, bool& deleteRequested) {
    if (position >= 2 && ImGui::Button("Delete This Encoder")) {
        deleteRequested = true;
    }
    std::string name = encoder.name;
    if (xtouchNameField("Function Name##Name_" + ids(position), name, 0.0f)) {
        encoder.name = name;
    }
    bool useDataref = encoder.UseDataref;
    if (ImGui::Checkbox(("Use Dataref##Use_Dataref_" + ids(position)).c_str(), &useDataref)) {
        closePages();
        setEncoderUseDataref(encoder, useDataref);
    }
    if (encoder.UseDataref) {
        drawEncoderDatarefPanel(position);
    } else {
        drawEncoderCommands(encoder, position);
    }
}

void XTouchWidget::drawEncoderCommands(XTouchEncoder& encoder, int position) {
    ImGui::Checkbox(("Continuous##Continuous_" + ids(position)).c_str(), &encoder.Continuous);
    ImGui::SameLine();
    HelpTip("Some commands are sensitive to beginning and ending in the same frame.\n\nIf the command is not "
            "working try the continuous mode. This will cause the command to span two consecutive frames.");
    std::string text;
    if (clipboardButton("ClockwiseCommandPaste", true) && readXTouchClipboard(text)) {
        setClockwiseCommand(encoder, text);
    }
    ImGui::SameLine();
    std::string clockwise = encoder.ClockwiseCommandName;
    if (xtouchNameField("Clockwise Command##Clockwise_" + ids(position), clockwise, 0.0f)) {
        setClockwiseCommand(encoder, clockwise);
    }
    if (!encoder.ClockwiseCommandName.empty() && encoder.clockwiseCommand == nullptr) {
        drawStatusSign("This is an invalid command!", false);
    }
    if (clipboardButton("CounterclockwiseCommandPaste", true) && readXTouchClipboard(text)) {
        setCounterclockwiseCommand(encoder, text);
    }
    ImGui::SameLine();
    std::string counter = encoder.CounterclockwiseCommandName;
    if (xtouchNameField("Counterclockwise Command##CounterClockwise" + ids(position), counter, 0.0f)) {
        setCounterclockwiseCommand(encoder, counter);
    }
    if (!encoder.CounterclockwiseCommandName.empty() && encoder.counterclockwiseCommand == nullptr) {
        drawStatusSign("This is an invalid command!", false);
    }
}

void XTouchWidget::drawRingLedTab(XTouchDualEncoder& dual) {
    ImGui::TextColored(
        kXTouchPanelYellow,
        "The expression result values needed to light the ring LEDs are outlined in the User Guide "
        "appendix.");
    if (ImGui::Button(("Clear Ring LED Expression##ClearRingLEDExpression_" + ids()).c_str())) {
        closePages();
        dual.RingLedExpression.reset(false);
    }
    const WidgetNameScope named(&dual.RingLedExpression, "RingLedExpression_" + ids());
    drawFormulaEditor(dual.RingLedExpression);
}

// ---- encoder dataref ----

void XTouchWidget::drawDatarefNameField(NewDataRef& dataref, const std::string& label, float width) {
    std::string text;
    if (clipboardButton(label, true) && readXTouchClipboard(text)) {
        dataref.bindByName(text);
    }
    ImGui::SameLine();
    std::string name = dataref.getName();
    if (xtouchNameField(label, name, width)) {
        dataref.bindByName(name);
    }
}

void XTouchWidget::drawArrayIndexField(NewDataRef& dataref, const std::string& idSuffix) {
    if (!dataref.isArray()) {
        return;
    }
    const int size = dataref.isByteArray() ? dataref.getByteArraySize() : dataref.getArraySize();
    const std::string label = "Array Index (0 to " + std::to_string(size - 1) + ")##" + idSuffix;
    int index = dataref.getIndex();
    ImGui::SetNextItemWidth(100.0f);
    if (ImGui::InputInt(label.c_str(), &index, 1, 100)) {
        dataref.setIndex(clampedArrayIndex(index, size));
    }
}

void XTouchWidget::drawEncoderDatarefPanel(int position) {
    XTouchConfiguration* configuration = selectedConfiguration();
    if (configuration == nullptr) {
        return;
    }
    XTouchDualEncoder& dual = configuration->dualEncoders[static_cast<size_t>(chosen.control)];
    if (position < 0 || position >= static_cast<int>(dual.encoders.size())) {
        return;
    }
    NewDataRef& dataref = dual.encoders[static_cast<size_t>(position)].Dataref;
    drawDatarefNameField(dataref, "Numeric Dataref##EncoderDataRef" + ids(position), 300.0f);
    for (const XTouchStatusSign& sign : encoderDatarefSigns(dataref)) {
        drawStatusSign(sign.text, sign.warning);
    }
    if (!dataref.isValid()) {
        return;
    }
    ImGui::Text("Current Value: %s", xtouchFieldText(dataref.getValueText()).c_str());
    drawArrayIndexField(dataref, "EncoderDatarefArrayIndex_" + ids(position));
    ImGui::SetNextItemWidth(75.0f);
    int mode = dataref.IncrementMode >= 0 && dataref.IncrementMode <= 2 ? dataref.IncrementMode : 0;
    if (ImGui::Combo(("Increment Mode##EncoderDatarefIncrementMode_" + ids(position)).c_str(), &mode,
                     "Infinite \0Limits\0Wrap\0")) {
        dataref.IncrementMode = mode;
    }
    ImGui::SameLine();
    ImGui::Checkbox(("Reverse##EncoderDatarefIncrementRevers_" + ids(position)).c_str(),
                    &dual.encoders[static_cast<size_t>(position)].Reverse);
    std::string changed;
    if (xtouchDecimalField("Increment Amount##EncoderDatarefIncrementAmount_" + ids(position),
                           dataref.getIncrementAmount(), 150.0f, changed)) {
        dataref.setIncrementAmount(changed);
    }
    if (xtouchDecimalField("Min Value##EncoderDatarefMinValue_" + ids(position), dataref.getMin(), 150.0f,
                           changed)) {
        dataref.setMin(changed);
    }
    ImGui::SameLine();
    if (xtouchDecimalField("Max Value##EncoderDatarefMaxValue_" + ids(position), dataref.getMax(), 150.0f,
                           changed)) {
        dataref.setMax(changed);
    }
    ImGui::Separator();
    ImGui::NewLine();
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    drawSlaveDatarefs(dataref, static_cast<float>(width - 30), ids(position));
}

// ---- slider ----

void XTouchWidget::drawSliderPanel() {
    XTouchConfiguration* configuration = selectedConfiguration();
    if (configuration == nullptr) {
        return;
    }
    const int index = chosen.control;
    XTouchSlider& slider = configuration->sliders[static_cast<size_t>(index)];
    std::string name = slider.name;
    if (xtouchNameField("Name##" + ids(), name, 300.0f)) {
        slider.name = name;
    }
    const ClipboardClick click =
        drawClipboardButtons("Slider", !slider.name.empty(), !clipboard.slider.name.empty());
    if (click == ClipboardClick::kCopy) {
        copySlider(*configuration, index, clipboard);
    } else if (click == ClipboardClick::kPaste) {
        pasteSlider(*configuration, index, clipboard);
        return;
    }
    NewDataRef& dataref = slider.Dataref;
    drawDatarefNameField(dataref, "Numeric Dataref##NumericDataRef" + ids(), 0.0f);
    if (!dataref.isValid()) {
        if (!dataref.getName().empty()) {
            drawStatusSign("This is an invalid dataref!", false);
        }
        return;
    }
    if (!dataref.isWritable()) {
        drawStatusSign("The dataref must be writable!", false);
    }
    ImGui::Text("Current Value: %s", xtouchFieldText(dataref.getValueText()).c_str());
    drawArrayIndexField(dataref, "SliderArrayIndex_" + ids());
    ImGui::Checkbox(("Reverse##SliderReverse" + ids()).c_str(), &slider.Reverse);
    std::string changed;
    ImGui::SameLine();
    if (xtouchDecimalField("Min Value##SliderMinValue_" + ids(), dataref.getMin(), 100.0f, changed)) {
        dataref.setMin(changed);
    }
    ImGui::SameLine();
    if (xtouchDecimalField("Max Value##SliderMaxValue_" + ids(), dataref.getMax(), 100.0f, changed)) {
        dataref.setMax(changed);
    }
}

// ---- LED ----

void XTouchWidget::drawLedPanel() {
    XTouchConfiguration* configuration = selectedConfiguration();
    if (configuration == nullptr || !XTouchConfiguration::isLedButton(chosen.control)) {
        return;
    }
    XTouchButton& button = configuration->buttons[static_cast<size_t>(chosen.control)];
    const WidgetNameScope dataref(&button.Dataref, "LedDataref_" + ids());
    const WidgetNameScope onTest(&button.logicTest, "LedOnTest_" + ids());
    const WidgetNameScope blinkTest(&button.flashingLogicTest, "LedBlinkTest_" + ids());
    drawDatarefEditor(button.Dataref, false, false, false, false, false);
    ImGui::TextUnformatted("LED On Test");
    ImGui::SameLine(120.0f);
    drawLogicTestEditor(button.logicTest, button.Dataref, false);
    ImGui::TextUnformatted("LED Blink Test");
    ImGui::SameLine(120.0f);
    drawLogicTestEditor(button.flashingLogicTest, button.Dataref, false);
    const std::string unique = ids();
    xtouchSpeechField("Led On Speech##Led_On_Speech_" + unique, button.OnSpeech);
    xtouchSpeechField("Led Off Speech##Led_Off_Speech_" + unique, button.OffSpeech);
    xtouchSpeechField("Led Blink Speech##Led_Blink_Speech_" + unique, button.BlinkSpeech);
}

// ---- command list ----

void XTouchWidget::drawCommandList(std::vector<XTouchCommand>& commands, const char* listId) {
    ImGui::PushID(listId);
    if (ImGui::Button("Add Command##Add Encoder Long Press Command")) {
        addCommand(commands);
    }
    ImGui::PushItemWidth(400.0f);
    for (size_t i = 0; i < commands.size(); ++i) {
        XTouchCommand& command = commands[i];
        const std::string unique = ids() + "_" + std::to_string(i);
        if (confirmButton("-", ImGui::GetID(("Delete_" + unique).c_str()), iconFont, "Delete")) {
            commands.erase(commands.begin() + static_cast<long>(i));
            break;
        }
        ImGui::SameLine();
        std::string pasted;
        if (clipboardButton("##CommandClipboardCopy_" + unique, true) && readXTouchClipboard(pasted)) {
            setCommandName(command, pasted);
        }
        ImGui::SameLine();
        bool system = command.SystemCommand;
        if (ImGui::Checkbox(("System Command##ysCommand_" + unique).c_str(), &system)) {
            setSystemCommand(command, system);
        }
        ImGui::SameLine();
        std::string name = command.CommandName;
        if (xtouchNameField("Command##Command_" + unique, name, 0.0f)) {
            setCommandName(command, name);
        }
        if (commandShowsInvalid(command)) {
            drawStatusSign("Invalid Command", false);
        }
    }
    ImGui::PopItemWidth();
    ImGui::PopID();
}
