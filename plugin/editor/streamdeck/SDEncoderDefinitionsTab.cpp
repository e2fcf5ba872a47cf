// "Encoder Definitions": one dial's multi-encoder at a time, its encoders as tabs, and the test
// buttons that press, turn and touch the dial as a device would. The edits themselves are in
// SDEncoderEditActions; this file only draws and calls them.
#include "plugin/editor/streamdeck/SDEditWidget.h"

#include "common/Clock.h"
#include "platform/os/Clipboard.h"
#include "plugin/editor/common/CommandListActions.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/IndexCombo.h"
#include "plugin/editor/common/LimitedInput.h"
#include "plugin/editor/common/Utf8Text.h"
#include "plugin/editor/streamdeck/SDEncoderEditActions.h"
#include "plugin/editor/streamdeck/SDNameRules.h"
#include "plugin/streamdeck/StreamDeckManager.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Side length in pixels of each square test button and of the label preview. The image preview
// uses its own fixed 200 by 100 size.
constexpr float kEncoderTestButtonSize = 100.0f;
// Length limit passed to inputTextWithTypingLimit for the encoder dataref name and its decimal
// fields. Per the helper's own comment, loaded text stays whole and only typing is limited.
constexpr std::size_t kEncoderDatarefTextLength = 199;
// Masks passed to drawFinders. Rotation by commands passes 1 and rotation by dataref passes 2, so
// the finder panel matches the mode the checkbox selects.
constexpr int kEncoderFinderMaskCommands = 1;
constexpr int kEncoderFinderMaskDatarefs = 2;

const char* const kEncoderTagHelp =
    "A simple text tag you can use to group your controls for filtering and sorting in the definition lists.";
const char* const kEncoderLabelPreviewHelp =
    "This is a rough preview of what the encoders's label text will look like.\n\nFont size, color, and "
    "allignment are controlled on the Stream Deck by the layout \nso this preview will not show those "
    "details.\n\nThe preview is also unable to display any of the various progress bars.";

// A text from a file or a user, shown as valid UTF-8 and written back only when edited.
bool encoderTextField(const std::string& label, std::string& text, float width) {
    // A width of zero or less sets no width, so the field follows the current or pushed item
    // width. The tag field passes 0.0f for this.
    if (width > 0.0f) {
        ImGui::SetNextItemWidth(width);
    }
    // The field edits a copy that is valid UTF-8. The stored text is overwritten only in a frame
    // where InputText reports a change, so text that was loaded and never touched keeps its own
    // bytes.
    std::string shown = validUtf8(text);
    if (!ImGui::InputText(label.c_str(), &shown)) {
        return false;
    }
    text = shown;
    return true;
}

// A decimal text of the encoder dataref: loaded text kept whole, typing limited.
bool encoderDecimalField(const std::string& label, const std::string& value, std::string& changed) {
    ImGui::SetNextItemWidth(150.0f);
    // changed is reset to the stored value on every call, so one string can serve several fields
    // in a row without one field's text reaching the next.
    changed = value;
    // CharsDecimal limits typed characters to ImGui's decimal set. The result is true only in a
    // frame where the text changed, and only then should the caller store changed.
    return inputTextWithTypingLimit(label.c_str(), changed, kEncoderDatarefTextLength,
                                    ImGuiInputTextFlags_CharsDecimal);
}

// Used by the paste buttons. A false result means nothing was read, and each caller then leaves
// its target unchanged.
bool readEncoderClipboard(std::string& text) {
    return os::readClipboardText(text);
}

// The integer texture id is widened through intptr_t before it becomes ImTextureID, so it fits the
// pointer-sized handle ImGui's image calls take.
ImTextureID encoderTexture(const ImageReference& image) {
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(image.textureId));
}

} // namespace

// ---- the tab ----

void SDEditWidget::drawEncoderDefinitions() {
    // Order within a frame: the header may change the selection; tests begun on another dial then
    // end; only after that is the multi-encoder fetched. This way the detail area always shows the
    // dial the header now names.
    SDConfiguration& doc = document();
    drawEncoderHeader(doc);
    endEncoderTestsOfOtherDials(doc.selectedMultiEncoder);
    SDMultiEncoder& multiEncoder = selectedMultiEncoder(doc);
    // The size of -10 by -10 fills the rest of the window less a margin. EndChild below runs
    // whether or not BeginChild returned true, as ImGui requires.
    if (ImGui::BeginChild("SDEncoderDetailChild", ImVec2(-10.0f, -10.0f), true)) {
        drawDialSettings(multiEncoder);
        // Runs between the dial settings and the tabs, so the tabs are drawn with the rules
        // already applied to any settings change made this frame.
        applyDialPressRules(multiEncoder);
        drawEncoderTabs(multiEncoder);
    }
    ImGui::EndChild();
    // Deletion is deferred: the "-" button in drawEncoderTab only sets deleteFlag, and removal
    // happens here, after the tab loop has stopped indexing the vector. Tests end and pages close
    // first because they may still point at the encoder being removed.
    if (std::find_if(multiEncoder.encoders.begin(), multiEncoder.encoders.end(),
                     [](const SDEncoder& encoder) { return encoder.deleteFlag; }) !=
        multiEncoder.encoders.end()) {
        endEncoderTests();
        closePages();
        removeFlaggedEncoder(multiEncoder);
    }
}

void SDEditWidget::drawEncoderHeader(SDConfiguration& doc) {
    // The stored selection is clamped before use, so the typed field starts from an index that
    // exists. A typed value is passed to selectMultiEncoder as it stands.
    const int index = clampedMultiEncoderIndex(doc.selectedMultiEncoder);
    uint32_t typed = static_cast<uint32_t>(index);
    const uint32_t step = 1;
    ImGui::SetNextItemWidth(75.0f);
    if (ImGui::InputScalar("Encoder Index##EncoderIndex_", ImGuiDataType_U32, &typed, &step, nullptr, "%u")) {
        selectMultiEncoder(doc, typed);
    }
    ImGui::SameLine();
    drawEncoderChoice(doc);
    // Clamped again because the index field or the combo may have changed the selection this
    // frame. Indexing multiEncoders relies on the clamp returning an index inside it.
    const int shown = clampedMultiEncoderIndex(doc.selectedMultiEncoder);
    SDMultiEncoder& multiEncoder = doc.multiEncoders[static_cast<std::size_t>(shown)];
    ImGui::SameLine();
    // The name is edited as a copy, and renameMultiEncoder is called only in a frame where the
    // field reports a change.
    std::string name = multiEncoder.name;
    if (encoderTextField(uniqueLabel(&multiEncoder, "Function##EncoderFunctionName_"), name, 250.0f)) {
        renameMultiEncoder(doc, shown, name);
    }
    // When keepMultiEncoderPrefix returns true, ClearActiveID releases the active text field. The
    // Function field is then no longer being edited and shows the stored name on the next frame,
    // not ImGui's edit buffer.
    if (keepMultiEncoderPrefix(doc, shown)) {
        ImGui::ClearActiveID();
    }
    // A negative result means no other multi-encoder has this name. Otherwise the marker names the
    // index of the other one.
    const int duplicate = duplicateMultiEncoderIndex(doc, shown);
    if (duplicate >= 0) {
        ImGui::SameLine();
        drawStatusMarker("There is a duplicate encoder name at index: " + std::to_string(duplicate), true,
                         false);
    }
    drawEncoderHeaderButtons(doc, shown);
}

void SDEditWidget::drawEncoderChoice(SDConfiguration& doc) {
    // Captions are rebuilt every frame, one per multi-encoder and in the same order, so a combo
    // index is a multi-encoder index. validUtf8 keeps names from files displayable.
    std::vector<std::string> captions;
    captions.reserve(doc.multiEncoders.size());
    for (const SDMultiEncoder& multiEncoder : doc.multiEncoders) {
        captions.push_back(validUtf8(multiEncoderCaption(multiEncoder)));
    }
    ImGui::SetNextItemWidth(250.0f);
    // picked holds a meaningful value only when drawIndexCombo returns true.
    int picked = 0;
    if (drawIndexCombo("Encoder / Function", clampedMultiEncoderIndex(doc.selectedMultiEncoder), captions,
                       picked)) {
        selectMultiEncoder(doc, picked);
    }
}

void SDEditWidget::drawEncoderHeaderButtons(SDConfiguration& doc, int index) {
    // index must be in range; drawEncoderHeader passes the clamped, shown index.
    SDMultiEncoder& multiEncoder = doc.multiEncoders[static_cast<std::size_t>(index)];
    // Add Prefix is shown only when offersAddPrefix accepts the name, the multi-encoder's prefix
    // and the document's prefix.
    if (offersAddPrefix(multiEncoder.name, multiEncoder.prefix, doc.prefix)) {
        if (ImGui::Button("Add Prefix")) {
            addPrefixToMultiEncoder(doc, index);
        }
        ImGui::SameLine();
    }
    if (ImGui::Button("Copy Encoder")) {
        // Copy writes into the widget's member copiedMultiEncoder, which outlives a change of
        // dial. Paste appears once that copy has content.
        copyMultiEncoder(multiEncoder, copiedMultiEncoder);
    }
    if (copiedMultiEncoder.hasContent()) {
        ImGui::SameLine();
        if (ImGui::Button("Paste Encoder")) {
            // Paste and Clear replace the dial's contents. A held dial test and open pages may
            // point into those contents, so they end first.
            endEncoderTests();
            closePages();
            pasteMultiEncoder(doc, index, copiedMultiEncoder);
        }
    }
    ImGui::SameLine();
    if (ImGui::Button("Clear")) {
        endEncoderTests();
        closePages();
        clearMultiEncoder(doc, index);
    }
    std::vector<std::string> contexts;
    // Ident is offered only when findContexts returns at least one device context, and a click
    // identifies each of them in turn.
    multiEncoder.findContexts(contexts);
    if (!contexts.empty()) {
        ImGui::SameLine();
        if (ImGui::Button(uniqueLabel(&multiEncoder, "Ident##IdentEncoder_").c_str())) {
            for (const std::string& context : contexts) {
                streamDeckManager().identContext(context);
            }
        }
    }
}

// ---- the dial-wide settings and the encoder tabs ----

void SDEditWidget::drawDialSettings(SDMultiEncoder& multiEncoder) {
    if (ImGui::Button("Add Encoder")) {
        // Adding an encoder grows the encoders vector, which may reallocate. Tests and pages
        // holding addresses of its elements end first.
        endEncoderTests();
        closePages();
        addEncoderToDial(multiEncoder);
    }
    // Reset time and primary logic only matter when there are two or more encoders, so a dial with
    // one encoder shows just Add Encoder.
    if (multiEncoder.encoders.size() < 2) {
        return;
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(100.0f);
    // Edited in a local int, with a step of 1 and a fast step of 100. setDialResetTime receives
    // the value as typed.
    int resetTime = multiEncoder.resetTime;
    if (ImGui::InputInt(uniqueLabel(&multiEncoder, "Reset Time##EncoderResetTime_").c_str(), &resetTime, 1,
                        100)) {
        setDialResetTime(multiEncoder, resetTime);
    }
    ImGui::SameLine();
    drawHelpMarker("The time in seconds of inactivity that will reset the current encoder to the primary.\nA "
                   "value of zero will never reset the current encoder.");
    ImGui::SameLine();
    bool usePrimary = multiEncoder.usePrimaryEncoderLogic;
    if (ImGui::Checkbox(
            uniqueLabel(&multiEncoder, "Use Primary Encoder Logic##UsePrimaryEncoderLogic_").c_str(),
            &usePrimary)) {
        // Pages close before the switch. With primary logic on, encoders after the first lose
        // their Logic, Dial Press and Touch Tap tabs (see ownLogic in drawEncoderTab).
        closePages();
        setUsePrimaryEncoderLogic(multiEncoder, usePrimary);
    }
    ImGui::SameLine();
    drawHelpMarker("Check this if all the other encoders have the same dial press commands, backgrounds, and "
                   "lines as the primary encoder.");
}

void SDEditWidget::drawEncoderTabs(SDMultiEncoder& multiEncoder) {
    // testOpen is set only when the Test Encoder tab was drawn this frame. In any other case,
    // including a tab bar that did not open, the tests end, so a held press never outlives its
    // button.
    bool testOpen = false;
    if (ImGui::BeginTabBar("EncoderTabBar")) {
        for (std::size_t position = 0; position < multiEncoder.encoders.size(); ++position) {
            // The part after ## ties each tab's ID to its position rather than its caption.
            const std::string caption =
                encoderTabCaption(position) + "##EncoderTab_" + std::to_string(position);
            if (ImGui::BeginTabItem(caption.c_str())) {
                drawEncoderTab(multiEncoder, position);
                ImGui::EndTabItem();
            }
        }
        if (ImGui::BeginTabItem("Multi Encoder Comments / Tag")) {
            // The comments and test tabs have no command slots, so they call
            // releaseCommandTracking. drawDialRotation, which has slots, calls
            // holdCommandTrackingByMode instead.
            releaseCommandTracking();
            encoderTextField(uniqueLabel(&multiEncoder, "Tag##MultiEncoderTag_"), multiEncoder.tag, 0.0f);
            ImGui::SameLine();
            drawHelpMarker(kEncoderTagHelp);
            drawEncoderCommentField(uniqueLabel(&multiEncoder, "Comments##MultiEncoderComments_"),
                                    multiEncoder.comments);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Test Encoder")) {
            testOpen = true;
            releaseCommandTracking();
            drawEncoderTest(multiEncoder);
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    if (!testOpen) {
        endEncoderTests();
    }
}

void SDEditWidget::drawEncoderTab(SDMultiEncoder& multiEncoder, std::size_t position) {
    SDEncoder& encoder = multiEncoder.encoders[position];
    // Position 0 is the primary encoder and gets no delete button, so every dial keeps at least
    // one encoder.
    if (position > 0) {
        // The confirm button is keyed by the encoder's address and drawn in iconFont. Confirming
        // only sets deleteFlag; drawEncoderDefinitions removes the encoder after the tabs.
        if (confirmButton("-", reinterpret_cast<uint64_t>(&encoder), iconFont,
                          "Delete " + encoderTabCaption(position))) {
            encoder.deleteFlag = true;
        }
        ImGui::SameLine();
    }
    // A fixed x of 35 lines the name field up whether or not a "-" button comes before it.
    ImGui::SetCursorPosX(35.0f);
    encoderTextField(uniqueLabel(&encoder, "Function Name##FunctionName_"), encoder.functionName, 250.0f);
    ImGui::SameLine();
    if (ImGui::Button("Copy Single Encoder")) {
        copySingleEncoder(encoder, copiedEncoder);
    }
    if (copiedEncoder.hasContent()) {
        ImGui::SameLine();
        if (ImGui::Button("Paste Single Encoder")) {
            endEncoderTests();
            closePages();
            pasteSingleEncoder(encoder, copiedEncoder);
        }
    }
    ImGui::SameLine();
    if (ImGui::Button("Clear")) {
        endEncoderTests();
        closePages();
        clearSingleEncoder(encoder);
    }
    // ownLogic is true for position 0, and for every position when primary logic is off. Example:
    // with three encoders and primary logic on, tabs 1 and 2 show only Dial Rotation and Single
    // Encoder Comments.
    drawEncoderDetailTabs(encoder, position == 0 || !multiEncoder.usePrimaryEncoderLogic);
}

void SDEditWidget::drawEncoderDetailTabs(SDEncoder& encoder, bool ownLogic) {
    if (!ImGui::BeginTabBar("EncoderDetailTabBar")) {
        return;
    }
    if (ImGui::BeginTabItem("Dial Rotation")) {
        drawDialRotation(encoder);
        ImGui::EndTabItem();
    }
    if (ownLogic && ImGui::BeginTabItem("Logic Dataref")) {
        drawDatarefTab(false, encoder.encoderLogicDataref);
        ImGui::EndTabItem();
    }
    if (ownLogic && ImGui::BeginTabItem("Dial Press Commands")) {
        drawConditionalCommands(encoder.dialPressCommands, encoder.encoderLogicDataref);
        ImGui::EndTabItem();
    }
    if (ownLogic && ImGui::BeginTabItem("Touch Tap")) {
        // touchTapEncoder is set only for the length of this call. drawTouchTap offers the Layouts
        // tab only while it is non-null, so the pointer never outlives the frame's use.
        touchTapEncoder = &encoder;
        drawTouchTap(encoder.touchTapKey);
        touchTapEncoder = nullptr;
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Single Encoder Comments")) {
        releaseCommandTracking();
        drawEncoderCommentField(uniqueLabel(&encoder, "Comments##SingleEncoderComments_"), encoder.comments);
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void SDEditWidget::drawEncoderCommentField(const std::string& label, std::string& text) {
    int width = 0;
    int height = 0;
    // The field is as wide as the window less 120 pixels; a height of -15 fills down to 15 pixels
    // above the bottom. AllowTabInput makes Tab insert a tab character instead of moving focus.
    WindowSize(width, height);
    std::string shown = validUtf8(text);
    if (ImGui::InputTextMultiline(label.c_str(), &shown, ImVec2(static_cast<float>(width) - 120.0f, -15.0f),
                                  ImGuiInputTextFlags_AllowTabInput)) {
        text = shown;
    }
}

// ---- dial rotation ----

void SDEditWidget::drawDialRotation(SDEncoder& encoder) {
    // Called before either branch, so command tracking is held for the whole Dial Rotation tab in
    // both modes.
    holdCommandTrackingByMode();
    ImGui::Checkbox(uniqueLabel(&encoder, "Use Dataref##UseEncoderDataref_").c_str(),
                    &encoder.useEncoderDataref);
    // Dataref mode and command mode are drawn one at a time. With the checkbox on, only the
    // dataref and its finder are shown, and this code leaves the two commands untouched.
    if (encoder.useEncoderDataref) {
        drawEncoderDataref(encoder);
        drawFinders(kEncoderFinderMaskDatarefs);
        return;
    }
    // The pushed width of 350 applies to the command name fields; the mode combo sets its own
    // width of 100.
    ImGui::PushItemWidth(350.0f);
    drawRotationSlot(encoder.clockwiseCommand, true);
    drawRotationSlot(encoder.counterclockwiseCommand, false);
    ImGui::PopItemWidth();
    drawFinders(kEncoderFinderMaskCommands);
}

void SDEditWidget::drawRotationSlot(KeyCommand& command, bool clockwise) {
    std::string pasted;
    // The two directions use different paste IDs so their buttons do not clash. The clipboard is
    // read only after a click, and a failed read leaves the name as it was.
    if (clipboardButton(clockwise ? "ClockwiseCommandPaste" : "CounterclockwiseCommandPaste", true) &&
        readEncoderClipboard(pasted)) {
        setRotationCommandName(command, pasted);
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(100.0f);
    const std::string modeLabel = uniqueLabel(&command, clockwise ? "Command Mode##clockwiseMode_"
                                                                  : "Command Mode##counterclockwiseMode_");
    int picked = 0;
    // Combo positions 0, 1 and 2 are cast straight to RotationModeChoice, so this list must stay
    // in that enum's order.
    if (drawIndexCombo(modeLabel.c_str(), rotationModeChoice(command.mode),
                       {"Single", "Continuous", "Expressive"}, picked)) {
        chooseRotationMode(command, static_cast<RotationModeChoice>(picked));
    }
    ImGui::SameLine();
    std::string name = command.name;
    const std::string nameLabel =
        uniqueLabel(&command, clockwise ? "Clockwise Command##Clockwise_"
                                        : "Counterclockwise Command##Counterclockwise_");
    // Only typing is limited by kMaxCommandNameLength; a pasted name goes through
    // setRotationCommandName unchanged by this field.
    if (inputTextWithTypingLimit(nameLabel.c_str(), name, kMaxCommandNameLength)) {
        setRotationCommandName(command, name);
    }
    // An empty check means nothing to report. Otherwise the message is shown with false as the
    // flag that drawEncoderDatarefNotes passes as note.warning.
    const std::string check = rotationCommandCheck(command);
    if (!check.empty()) {
        ImGui::SameLine();
        drawStatusMarker(check, false, false);
    }
}

// ---- the encoder dataref ----

void SDEditWidget::drawEncoderDataref(SDEncoder& encoder) {
    NumericDataref& dataref = encoder.encoderDataref;
    ImGui::PushItemWidth(300.0f);
    // text is filled only by a successful clipboard read after a click on the paste button.
    std::string text;
    if (clipboardButton(uniqueLabel(&encoder, "EncoderDatarefPaste"), true) && readEncoderClipboard(text)) {
        setEncoderDatarefName(dataref, text);
    }
    ImGui::SameLine();
    std::string name = dataref.getName();
    if (inputTextWithTypingLimit(uniqueLabel(&encoder, "Numeric Dataref##EncoderDataRef_").c_str(), name,
                                 kEncoderDatarefTextLength)) {
        setEncoderDatarefName(dataref, name);
    }
    ImGui::PopItemWidth();
    // Each note is shown on the same line, and note.warning selects the marker's kind.
    for (const EncoderDatarefNote& note : encoderDatarefNotes(dataref)) {
        ImGui::SameLine();
        drawStatusMarker(note.text, note.warning, false);
    }
    // Current value, index, increment settings, limits and slaves are drawn only for a valid
    // dataref.
    if (dataref.isValid()) {
        drawEncoderDatarefDetails(encoder);
    }
}

void SDEditWidget::drawEncoderDatarefDetails(SDEncoder& encoder) {
    NumericDataref& dataref = encoder.encoderDataref;
    const std::string valueText = validUtf8(dataref.getValueText());
    ImGui::Text("Current Value: %s", valueText.c_str());
    // Built from an empty name, this is the suffix that ties each field below to this encoder.
    const std::string unique = uniqueLabel(&encoder, "");
    if (dataref.isArray()) {
        // For an array of size 8 the label reads "Array Index (0 to 7)". A typed index goes
        // through encoderArrayIndex with that size before setIndex.
        const int size = datarefArraySize(dataref);
        const std::string label =
            "Array Index (0 to " + std::to_string(size - 1) + ")##EncoderDatarefArrayIndex_" + unique;
        int index = dataref.getIndex();
        ImGui::SetNextItemWidth(100.0f);
        if (ImGui::InputInt(label.c_str(), &index)) {
            dataref.setIndex(encoderArrayIndex(index, size));
        }
    }
    // IncrementMode is stored as a plain int; combo positions 0 to 2 are Infinite, Limits and Wrap
    // in that order.
    int mode = dataref.IncrementMode;
    int picked = 0;
    ImGui::SetNextItemWidth(75.0f);
    if (drawIndexCombo(("Increment Mode##EncoderDatarefIncrementMode_" + unique).c_str(), mode,
                       {"Infinite ", "Limits", "Wrap"}, picked)) {
        dataref.IncrementMode = picked;
    }
    ImGui::SameLine();
    ImGui::Checkbox(("Reverse##EncoderDatarefIncrementRevers_" + unique).c_str(),
                    &encoder.encoderDatarefReverse);
    // One string serves all three decimal fields, since encoderDecimalField resets it on every
    // call.
    std::string changed;
    if (encoderDecimalField("Increment Amount##EncoderDatarefIncrementAmount_" + unique,
                            dataref.getIncrementAmount(), changed)) {
        dataref.setIncrementAmount(changed);
    }
    // Min and max are stored as text through their setters; this code does not compare them with
    // each other.
    if (encoderDecimalField("Min Value##EncoderDatarefMinValue_" + unique, dataref.getMin(), changed)) {
        dataref.setMin(changed);
    }
    ImGui::SameLine();
    if (encoderDecimalField("Max Value##EncoderDatarefMaxValue_" + unique, dataref.getMax(), changed)) {
        dataref.setMax(changed);
    }
    drawEncoderSlaveDatarefs(dataref);
}

void SDEditWidget::drawEncoderSlaveDatarefs(NumericDataref& dataref) {
    if (ImGui::Button(uniqueLabel(&dataref, "Add a Slave Dataref##AddEncoderSlave_").c_str())) {
        // Adds a default-constructed slave, which shows in the list below in the same frame.
        dataref.slaveDatarefs.emplace_back();
    }
    ImGui::SameLine();
    drawHelpMarker("Slave datarefs will be updated with the same value as the master when the master is "
                   "incremented or set");
    if (dataref.slaveDatarefs.empty()) {
        return;
    }
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    // A bordered, scrolling region 150 pixels tall and as wide as the window less 30.
    if (ImGui::BeginChild("SlaveDatarefs", ImVec2(static_cast<float>(width) - 30.0f, 150.0f), true)) {
        for (std::size_t i = 0; i < dataref.slaveDatarefs.size(); ++i) {
            NewDataRef& slave = dataref.slaveDatarefs[i];
            // Pages close first because they may point at this slave. The erase changes the vector
            // being looped over, so the loop stops at once and the remaining rows draw on the next
            // frame.
            if (deleteButton(reinterpret_cast<uint64_t>(&slave), "Delete")) {
                closePages();
                dataref.slaveDatarefs.erase(dataref.slaveDatarefs.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
            ImGui::SameLine();
            drawDatarefEditor(slave, false, true, false, false, false);
            // Writability is checked only for a valid dataref, so a slave with no name yet shows
            // no message.
            if (slave.isValid() && !slave.isWritable()) {
                drawStatusMarker("The slave dataref must be writable", false, false);
            }
        }
    }
    ImGui::EndChild();
}

// ---- the touch strip ----

void SDEditWidget::drawTouchTap(SDKeyDefinition& touchTapKey) {
    // Set on every item each time the tab is drawn, so items added since the last frame also offer
    // a long press.
    for (ConditionalCommandItem& item : touchTapKey.conditionalCommands.items) {
        item.longPressOffered = true;
    }
    if (!ImGui::BeginTabBar("TapTouchTabBar")) {
        return;
    }
    if (ImGui::BeginTabItem("Logic Dataref")) {
        drawDatarefTab(false, touchTapKey.logicDataref);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Commands")) {
        drawConditionalCommands(touchTapKey.conditionalCommands, touchTapKey.logicDataref);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Numeric Dataref")) {
        drawDatarefTab(true, touchTapKey.numericDataref);
        ImGui::EndTabItem();
    }
    // Numeric Speech is offered only once the numeric dataref is valid.
    if (touchTapKey.numericDataref.isValid() && ImGui::BeginTabItem("Numeric Speech")) {
        releaseCommandTracking();
        drawSpeechSet(touchTapKey.numericDataref.speechSet, touchTapKey.logicDataref);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Background Image")) {
        drawBackgroundImages(touchTapKey.backgrounds, touchTapKey.logicDataref);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Lines")) {
        drawKeyLabels(touchTapKey.conditionalLines, touchTapKey.logicDataref);
        ImGui::EndTabItem();
    }
    // Layouts belong to the encoder, not to the key, so this tab appears only while
    // drawEncoderDetailTabs has set touchTapEncoder.
    if (touchTapEncoder != nullptr && ImGui::BeginTabItem("Layouts")) {
        releaseCommandTracking();
        drawConditionalLayouts(touchTapEncoder->layouts, touchTapEncoder->encoderLogicDataref);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Tap Touch Comments")) {
        releaseCommandTracking();
        drawEncoderCommentField(uniqueLabel(&touchTapKey, "Comments##TapTouchComment_"),
                                touchTapKey.comments);
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void SDEditWidget::drawConditionalLayouts(SDConditionalLayouts& layouts, ExpressiveDataref& logicDataref) {
    // A pending add is applied before any pointers into items are taken, so the vector changes
    // before the list is built from it.
    if (layouts.addPending) {
        layouts.addPendingItem();
    }
    // tests points into items in order, so row i of the list is layout i.
    std::vector<LogicTest*> tests;
    tests.reserve(layouts.items.size());
    for (SDLayoutItem& item : layouts.items) {
        tests.push_back(&item.logicTest);
    }
    drawLogicTestList(tests, layouts, logicDataref);
    ImGui::SameLine();
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    // The editor is drawn only when the child is visible and selectedIndex names an existing
    // layout; EndChild runs in every case.
    if (ImGui::BeginChild("ConditionalLayOuts", ImVec2(static_cast<float>(width) - 275.0f, -10.0f), true) &&
        layouts.isIndex(layouts.selectedIndex)) {
        SDLayoutItem& item = layouts.items[static_cast<std::size_t>(layouts.selectedIndex)];
        drawLogicTestEditor(item.logicTest, logicDataref, false);
        drawLayoutEditor(item);
    }
    ImGui::EndChild();
}

void SDEditWidget::drawLayoutEditor(SDLayoutItem& layout) {
    // Clear asks for confirmation, keyed by the layout's address, and closes pages before the
    // layout is emptied.
    if (confirmButton(uniqueLabel(&layout, "Clear##LayoutClear_"), reinterpret_cast<uint64_t>(&layout),
                      nullptr, "Clear")) {
        closePages();
        clearLayoutItem(layout);
    }
    // Copy and Update Stream Deck appear only when there is layout text; Paste is always offered.
    if (!layout.layoutText.empty()) {
        ImGui::SameLine();
        if (ImGui::Button(uniqueLabel(&layout, "Copy##LayoutCopy_").c_str())) {
            os::writeClipboardText(layout.layoutText);
        }
    }
    ImGui::SameLine();
    std::string pasted;
    if (ImGui::Button(uniqueLabel(&layout, "Paste##LayoutPaste_").c_str()) && readEncoderClipboard(pasted)) {
        setLayoutText(layout, pasted);
    }
    if (!layout.layoutText.empty()) {
        ImGui::SameLine();
        if (ImGui::Button(uniqueLabel(&layout, "Update Stream Deck##LayoutUpdate_").c_str())) {
            updateLayoutOnStreamDeck(layout);
        }
    }
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    // Edited as a UTF-8-valid copy, and stored through setLayoutText only in a frame where the
    // field changed.
    std::string text = validUtf8(layout.layoutText);
    if (ImGui::InputTextMultiline(uniqueLabel(&layout, "Layout##LayoutJson_").c_str(), &text,
                                  ImVec2(static_cast<float>(width) - 120.0f, -15.0f),
                                  ImGuiInputTextFlags_AllowTabInput)) {
        setLayoutText(layout, text);
    }
}

// ---- the test buttons ----

void SDEditWidget::drawEncoderTest(SDMultiEncoder& multiEncoder) {
    // The clamped selection: the tests record it as the dial they began on, and
    // endEncoderTestsOfOtherDials compares it later.
    const int dial = clampedMultiEncoderIndex(document().selectedMultiEncoder);
    const std::string functionName = validUtf8(multiEncoder.current().functionName);
    // currentEncoder is the encoder that rotation has made current, shown with its function name.
    ImGui::Text("Selected Encoder: [%d] Function Name: %s", static_cast<int>(multiEncoder.currentEncoder),
                functionName.c_str());
    const ImVec2 size(kEncoderTestButtonSize, kEncoderTestButtonSize);
    // A click rotates one step: -1 for left, 1 for right.
    if (ImGui::Button("Rotate\nDial\nLeft", size)) {
        multiEncoder.rotate(-1);
    }
    ImGui::SameLine();
    // The return value is not used. The press is read from IsItemActivated, true only in the frame
    // the press starts, and the hold from IsItemActive while hovered, so dragging off the button
    // counts as letting go.
    ImGui::Button("Dial\nButton\nTest", size);
    runDialButtonTest(multiEncoder, dial, ImGui::IsItemActivated(),
                      ImGui::IsItemActive() && ImGui::IsItemHovered());
    ImGui::SameLine();
    if (ImGui::Button("Rotate\nDial\nRight", size)) {
        multiEncoder.rotate(1);
    }
    ImGui::SameLine();
    ImGui::Button("Touch\nTap\nTest", size);
    runTouchTapTest(multiEncoder, dial, ImGui::IsItemActivated(),
                    ImGui::IsItemActive() && ImGui::IsItemHovered());
    ImGui::SameLine();
    drawHelpMarker("Hold the mouse down for more than half a second to simulate a long touch tap press");
    drawEncoderPreviews(multiEncoder);
}

void SDEditWidget::runDialButtonTest(SDMultiEncoder& multiEncoder, int dial, bool clicked, bool held) {
    // dialTestDial of 0 or more means a press is being held; stepDialButtonTest decides from that,
    // the click and the hold whether to press, release or do nothing.
    bool down = dialTestDial >= 0;
    const DialTestStep step = stepDialButtonTest(down, clicked, held);
    if (step == DialTestStep::kDialDown) {
        // The dial is recorded before pressDial so endEncoderTests can release it. Every way a
        // test can end goes through that single release path.
        dialTestDial = dial;
        testButtonDown = true;
        document().presses.pressDial(editorDialTestPlace(), multiEncoder);
    } else if (step == DialTestStep::kDialUp) {
        endEncoderTests();
    }
}

void SDEditWidget::runTouchTapTest(SDMultiEncoder& multiEncoder, int dial, bool clicked, bool held) {
    const TouchTapStep step =
        stepTouchTapTest(touchTestDown, touchTestStart, clicked, held, getElapsedMilliSeconds());
    // touchTestDown is read after the step call, so touchTestDial follows the state the step
    // leaves; -1 means no touch is in progress.
    touchTestDial = touchTestDown ? dial : -1;
    runTouchTapStep(document(), multiEncoder, step);
}

void SDEditWidget::drawEncoderPreviews(SDMultiEncoder& multiEncoder) {
    multiEncoder.current();
    // The previews use the touch tap key of logicEncoder().
    SDKeyDefinition& touchTapKey = multiEncoder.logicEncoder().touchTapKey;
    ImageReference image;
    // The image preview appears only when getBackgroundImage finds an image for the logic dataref.
    if (touchTapKey.backgrounds.getBackgroundImage(&touchTapKey.logicDataref, image, false)) {
        ImGui::ImageButton(encoderTexture(image), ImVec2(200.0f, 100.0f));
        ImGui::SameLine();
        ImGui::TextUnformatted("Image Preview");
    }
    // The title is drawn over an empty button: it is a text of the user's, never a label.
    const std::string title = validUtf8(touchTapKey.buildTitle());
    // ##EncoderLabelPreview gives an empty visible label. The title is then drawn 4 pixels inside
    // the button's top-left corner, and the end pointer bounds the text to the whole string.
    ImGui::Button("##EncoderLabelPreview", ImVec2(kEncoderTestButtonSize, kEncoderTestButtonSize));
    const ImVec2 corner = ImGui::GetItemRectMin();
    ImGui::GetWindowDrawList()->AddText(ImVec2(corner.x + 4.0f, corner.y + 4.0f),
                                        ImGui::GetColorU32(ImGuiCol_Text), title.c_str(),
                                        title.c_str() + title.size());
    ImGui::SameLine();
    ImGui::TextUnformatted("Label Preview");
    ImGui::SameLine();
    drawHelpMarker(kEncoderLabelPreviewHelp);
}

void SDEditWidget::endEncoderTestsOfOtherDials(int selectedDial) {
    // Clamped the same way as the header, so the comparison uses the dial actually shown. Example:
    // a Dial Button test held on dial 2 ends when the selection moves to 5.
    const int shown = clampedMultiEncoderIndex(selectedDial);
    if ((dialTestDial >= 0 && dialTestDial != shown) || (touchTestDial >= 0 && touchTestDial != shown)) {
        endEncoderTests();
    }
}

void SDEditWidget::endEncoderTests() {
    // The dial is released only if a press is held, so calling this again, or with no test
    // running, sends no release.
    if (dialTestDial >= 0) {
        dialTestDial = -1;
        testButtonDown = false;
        document().presses.releaseDial(editorDialTestPlace());
    }
    // A touch sends nothing before it ends: an interrupted one is dropped.
    touchTestDown = false;
    // All touch state is reset on every call, whether or not a touch was in progress.
    touchTestStart = 0;
    touchTestDial = -1;
}
