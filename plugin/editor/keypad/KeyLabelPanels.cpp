/*
 * Draws the Key Label tab: the list of conditional label items with their logic tests, and beside
 * it a region with the key's font and the selected item's editor. An item is edited either as
 * plain text or, with the complex editor, as an ordered list of lines, each made of typed segments
 * and an optional bar graph. Lines and segments are reordered by drag and drop and deleted in two
 * steps: a row is flagged inside the drawing loop and removed only after the loop ends. The
 * selected line and segment live in selectedLine and selectedSegment and are clamped to the list
 * size before each use; edits notify the configuration's watchers and, where colours may change,
 * mark colorPalette dirty.
 */
#include "plugin/editor/KeyPadKeyEditWidget.h"

#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/IndexCombo.h"
#include "plugin/editor/common/LimitedInput.h"
#include "plugin/editor/common/Utf8Text.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/ui/RowPlacement.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kDatarefFinderOnly = 2;
const ImGuiColorEditFlags kBargraphSwatchFlags = ImGuiColorEditFlags_NoLabel | ImGuiColorEditFlags_NoInputs;
const ImGuiInputTextFlags kBargraphHexFlags =
    ImGuiInputTextFlags_CharsHexadecimal | ImGuiInputTextFlags_CharsUppercase;
// Eight hex characters at most are copied into the buffer; the array starts zeroed, so the ninth
// byte always ends the string.
constexpr std::size_t kBargraphHexBytes = 9;
constexpr std::size_t kSegmentFormatLimit = 49;

// "Default Font", then the 49 key fonts in font-index order.
const std::vector<std::string>& fontComboEntries() {
    // Built on first use and then kept; because "Default Font" is always pushed, the list is never
    // rebuilt even when the font labels were empty at that moment.
    static std::vector<std::string> entries;
    if (entries.empty()) {
        entries.push_back("Default Font");
        for (const std::string& label : KeyPadConfigurationManager::getInstance()->getFontLabels()) {
            entries.push_back(label);
        }
    }
    return entries;
}

const std::vector<std::string>& lineColorNames() {
    static const std::vector<std::string> names{"Primary Color", "Secondary Color"};
    return names;
}

const std::vector<std::string>& segmentTypeNames() {
    // Filled once from getSegmentTypeNames, which reports its entry count through the out
    // parameter.
    static std::vector<std::string> names;
    if (names.empty()) {
        int count = 0;
        const char* const* types = getSegmentTypeNames(count);
        names.assign(types, types + count);
    }
    return names;
}

// A numbered row handle that drags its row of the list and takes drops of the same payload
// type; true, with the dragged row, when a drop from this list and document landed on it.
bool labelRowDragHandle(const std::string& label, const char* payloadType, int row, const void* list,
                        std::size_t count, uint32_t generation, ListDrag& dropped) {
    // The drag source and drop target attach to this button, the last item drawn; the list address
    // and document generation carried in the payload let a drop be matched to the same list and
    // document.
    ImGui::Button(label.c_str());
    listDragSource(payloadType, list, generation, row, "Swap " + std::to_string(row));
    return acceptListDrop(payloadType, list, generation, row, count, dropped);
}

} // namespace

void KeyPadKeyEditWidget::drawKeyLabels(KeyPadKeyConditionalLines& labels, KeyPadKey& key) {
    // A pending add is applied before pointers to the items' tests are gathered, so no pointer is
    // taken from the list before it grows.
    if (labels.addPending) {
        labels.addPendingItem();
        notifyEditedConfiguration();
    }
    std::vector<LogicTest*> tests;
    for (ConditionalLinesItem& item : labels.items) {
        tests.push_back(&item.test);
    }
    const float listTop = ImGui::GetCursorPosY();
    drawLogicTestList(tests, labels, key.logicDataref);
    // The region goes beside the test list, or below the tab bar while the list draws nothing.
    if (ImGui::GetCursorPosY() > listTop) {
        ImGui::SameLine();
    }
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    const float regionHeight = ImGui::GetContentRegionAvail().y - 10.0f;
    // Never wider than the room left beside the list.
    const float regionWidth = std::min(static_cast<float>(width) - 275.0f, ImGui::GetContentRegionAvail().x);
    if (ImGui::BeginChild("KeyLabels", ImVec2(regionWidth, regionHeight), true)) {
        drawFontCombo(key.fontIndex);
        // selectedIndex may lie outside the list, for example with no items at all, and then no
        // item editor is drawn.
        if (labels.isIndex(labels.selectedIndex)) {
            drawLabelItem(labels, labels.items[static_cast<std::size_t>(labels.selectedIndex)],
                          key.logicDataref);
        }
    }
    ImGui::EndChild();
}

void KeyPadKeyEditWidget::drawLabelItem(KeyPadKeyConditionalLines& labels, ConditionalLinesItem& item,
                                        ExpressiveDataref& logicDataref) {
    (void)labels;
    if (!item.lines.empty() && ImGui::Button("Copy Label")) {
        // The whole item is copied, its condition included; paste is offered only while the
        // clipboard holds at least one line.
        labelClipboard = item;
    }
    if (!labelClipboard.lines.empty()) {
        ImGui::SameLine();
        if (ImGui::Button("Paste Label")) {
            pasteLabel(item, labelClipboard);
            // A pasted label can bring colours the palette hasn't seen, so the palette is marked
            // for rebuilding.
            colorPalette.dirty = true;
            notifyEditedConfiguration();
        }
    }
    // Short-circuit: the test editor is drawn only while the header is open, and a change it
    // reports notifies.
    if (ImGui::CollapsingHeader("Condition") && drawLogicTestEditor(item.test, logicDataref, false)) {
        notifyEditedConfiguration();
    }
    if (ImGui::CollapsingHeader("Lines")) {
        // The running widgetCounter keeps this id apart from the other check boxes drawn in the
        // same frame.
        const std::string complexLabel =
            "Complex Line Editor##ComplexEditorBool_" + std::to_string(widgetCounter++);
        if (ImGui::Checkbox(complexLabel.c_str(), &item.complexEditor) && !item.complexEditor) {
            // A label that needs the complex editor keeps it.
            item.updateComplexFlag();
        }
        if (item.complexEditor) {
            ImGui::SameLine();
            drawLabelLines(item);
        } else {
            ImGui::NewLine();
            drawPlainLabel(item);
        }
    }
    // The line details are drawn even while the Lines header is closed, as long as the complex
    // editor is on and there is a line to show.
    if (item.complexEditor && !item.lines.empty()) {
        drawLineDetails(item);
    }
}

void KeyPadKeyEditWidget::drawPlainLabel(ConditionalLinesItem& item) {
    // The plain text is rebuilt from the lines every frame; the copy taken before editing lets
    // applyPlainLabelText see what the user changed.
    std::string text = item.getLinesText();
    const std::string before = text;
    if (inputTextMultilineWithTypingLimit(uniqueLabel(&item, "Label Text##LabelText").c_str(), text,
                                          kPlainLabelTypingLimit, ImVec2(300.0f, 100.0f))) {
        applyPlainLabelText(item, before, text);
        notifyEditedConfiguration();
    }
}

void KeyPadKeyEditWidget::drawLabelLines(ConditionalLinesItem& item) {
    if (ImGui::Button("Add Line")) {
        addLabelLine(item);
        notifyEditedConfiguration();
    }
    if (item.lines.size() > 1) {
        ImGui::SameLine();
        HelpTip("Hint: You can drag and drop the numbered line buttons in order to arrange their order.");
    }
    ImGui::NewLine();
    // Clamped before the rows are drawn so the radio buttons always mark an existing row, even
    // after lines were removed elsewhere.
    selectedLine = selectedRowWithin(selectedLine, static_cast<int>(item.lines.size()));
    for (int row = 0; row < static_cast<int>(item.lines.size()); ++row) {
        drawLabelLineRow(item, row);
    }
    bool flagged = false;
    for (const LabelLine& line : item.lines) {
        flagged = flagged || line.deletePending;
    }
    // Removal waits until every row is drawn, so the loop's indices and references never point
    // into a list that shrank under them.
    if (flagged) {
        item.removeFlaggedLines();
        selectedLine = selectedRowAfterDelete(selectedLine, static_cast<int>(item.lines.size()));
        colorPalette.dirty = true;
        notifyEditedConfiguration();
    }
}

void KeyPadKeyEditWidget::drawLabelLineRow(ConditionalLinesItem& item, int row) {
    const std::string number = std::to_string(row);
    ListDrag dropped;
    // On a drop, dropped carries the source row, which dropLabelLine moves onto this row; the
    // configuration is notified only when dropLabelLine reports true.
    if (labelRowDragHandle(number + "##Line_" + number, "DND_LINES", row, &item.lines, item.lines.size(),
                           documentGeneration, dropped) &&
        dropLabelLine(item.lines, dropped, dropped.index, row)) {
        notifyEditedConfiguration();
    }
    // The reference is taken after any drop, so it names whatever line now sits at this row.
    LabelLine& line = item.lines[static_cast<std::size_t>(row)];
    // The delete button is offered only when there are other lines, so this editor never lets the
    // last line go.
    if (item.lines.size() > 1) {
        ImGui::SameLine();
        // The confirm button is keyed by the line's address; the line is only flagged here and
        // removed after the loop.
        if (confirmButton("-", reinterpret_cast<uint64_t>(&line), iconFont, "Delete")) {
            line.deletePending = true;
        }
    }
    ImGui::SameLine();
    drawFontCombo(line.fontIndex);
    ImGui::SameLine();
    const std::string force = "Force Color##ForceColor_" + std::to_string(widgetCounter++);
    if (ImGui::Checkbox(force.c_str(), &line.forceColorIndex)) {
        notifyEditedConfiguration();
    }
    if (line.forceColorIndex) {
        ImGui::SameLine();
        ImGui::SetNextItemWidth(150.0f);
        int picked = 0;
        const std::string color = "Color##LineColor_" + std::to_string(widgetCounter++);
        // comboEntryOf turns the stored colour index into an entry of the two-name list before the
        // combo is drawn.
        if (drawIndexCombo(color.c_str(), comboEntryOf(line.fontColorIndex, 0, 2), lineColorNames(),
                           picked)) {
            line.fontColorIndex = picked;
            notifyEditedConfiguration();
        }
    }
    ImGui::SameLine(540.0f);
    // validUtf8 gives ImGui a label it can show, and the row number after "##" keeps each radio id
    // unique whatever the line's text.
    const std::string selector = validUtf8(line.getText()) + "##LineSelector_" + number;
    if (ImGui::RadioButton(selector.c_str(), selectedLine == row)) {
        selectedLine = row;
    }
}

void KeyPadKeyEditWidget::drawLineDetails(ConditionalLinesItem& item) {
    // Clamped again here because this is reached even when drawLabelLines didn't run, with the
    // Lines header closed; the caller's non-empty check makes the index below valid.
    selectedLine = selectedRowWithin(selectedLine, static_cast<int>(item.lines.size()));
    LabelLine& line = item.lines[static_cast<std::size_t>(selectedLine)];
    // No EndTabBar on this path: ImGui needs it only after BeginTabBar returned true.
    if (!ImGui::BeginTabBar("EditLineDetails")) {
        return;
    }
    if (ImGui::BeginTabItem("Line Segments")) {
        drawLineSegments(line);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Bar Graph")) {
        drawBargraph(line);
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void KeyPadKeyEditWidget::drawLineSegments(LabelLine& line) {
    const std::string add = "Add Line Segment##AddLineSegment" + std::to_string(widgetCounter++);
    if (ImGui::Button(add.c_str())) {
        addLineSegment(line);
        notifyEditedConfiguration();
    }
    if (line.segments.empty()) {
        // A line read without segments has nothing to select or show.
        return;
    }
    if (line.segments.size() > 1) {
        ImGui::SameLine();
        HelpTip("Hint: You can drag and drop the segment number buttons in order to arrange their order.");
    }
    ImGui::NewLine();
    selectedSegment = selectedRowWithin(selectedSegment, static_cast<int>(line.segments.size()));
    ImGui::PushItemWidth(150.0f);
    for (int row = 0; row < static_cast<int>(line.segments.size()); ++row) {
        drawSegmentRow(line, row);
    }
    ImGui::PopItemWidth();
    bool flagged = false;
    for (const LabelSegment& segment : line.segments) {
        flagged = flagged || segment.deletePending;
    }
    if (flagged) {
        line.removeFlaggedSegments();
        selectedSegment = selectedRowAfterDelete(selectedSegment, static_cast<int>(line.segments.size()));
        colorPalette.dirty = true;
        notifyEditedConfiguration();
    }
    // The list is checked again after the removal above, before selectedSegment is used as an
    // index.
    if (line.segments.empty() || !ImGui::BeginTabBar("SegmentTabBar")) {
        return;
    }
    LabelSegment& segment = line.segments[static_cast<std::size_t>(selectedSegment)];
    if (ImGui::BeginTabItem("Segment Details")) {
        ImGui::PushItemWidth(150.0f);
        drawSegmentDetails(segment);
        ImGui::PopItemWidth();
        ImGui::EndTabItem();
    }
    // The Colors tab exists only while the segment forces its own colour.
    if (segment.forceColor && ImGui::BeginTabItem("Colors##SegmentColors")) {
        drawSegmentColors(segment);
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void KeyPadKeyEditWidget::drawSegmentRow(LabelLine& line, int row) {
    const std::string number = std::to_string(row);
    ListDrag dropped;
    if (labelRowDragHandle(number + "##Segment_" + number, "DND_SEGMENTS", row, &line.segments,
                           line.segments.size(), documentGeneration, dropped) &&
        dropLineSegment(line.segments, dropped, dropped.index, row)) {
        notifyEditedConfiguration();
    }
    LabelSegment& segment = line.segments[static_cast<std::size_t>(row)];
    if (line.segments.size() > 1) {
        ImGui::SameLine();
        if (confirmButton("-", reinterpret_cast<uint64_t>(&segment), iconFont, "Delete")) {
            segment.deletePending = true;
        }
    }
    ImGui::SameLine();
    int picked = 0;
    const std::string type = "Segment Type##SegmentType_" + std::to_string(widgetCounter++);
    if (drawIndexCombo(type.c_str(), comboEntryOf(segment.type, 0, LabelSegment::kTypeCount),
                       segmentTypeNames(), picked)) {
        // changeSegmentType is given the picked type rather than it being assigned straight into
        // segment.type.
        changeSegmentType(segment, picked);
        notifyEditedConfiguration();
    }
    ImGui::SameLine();
    drawFontCombo(segment.fontIndex);
    ImGui::SameLine();
    // Forcing a colour adds or drops the segment's colours, so the palette is marked for
    // rebuilding.
    if (ImGui::Checkbox(("Force Color##ForceSegmentColor_" + number).c_str(), &segment.forceColor)) {
        colorPalette.dirty = true;
        notifyEditedConfiguration();
    }
    // The segment's text can be long: it goes to the next line rather than past the region's edge.
    const std::string selector = validUtf8(segment.getText()) + "##SelectedSegment_" + number;
    // checkBoxWidth measures the radio button so sameLineIfFits can put it on the next line when
    // the text is long.
    sameLineIfFits(checkBoxWidth(selector.c_str()));
    if (ImGui::RadioButton(selector.c_str(), selectedSegment == row)) {
        selectedSegment = row;
    }
    // A Substring segment needs a bound dataref of byte array type; either missing condition gets
    // its own marker.
    if (segment.type == LabelSegment::kSubstring) {
        if (!segment.dataref.isValid()) {
            ImGui::SameLine();
            drawStatusMarker("You must specify a dataref", false, false);
        } else if (!segment.dataref.isByteArray()) {
            ImGui::SameLine();
            drawStatusMarker("The dataref must be byte array", false, false);
        }
    }
}

void KeyPadKeyEditWidget::drawSegmentDetails(LabelSegment& segment) {
    switch (segment.type) {
    case LabelSegment::kText: {
        // The text is compared with its earlier copy rather than relying on the input's result, so
        // an extended ASCII insert also notifies.
        const std::string before = segment.Text;
        inputTextWithTypingLimit(uniqueLabel(&segment, "Segment Text##LineSegmentText").c_str(), segment.Text,
                                 kSegmentTextTypingLimit);
        drawExtendedAsciiInsert(segment);
        if (segment.Text != before) {
            notifyEditedConfiguration();
        }
        break;
    }
    case LabelSegment::kCustomString: {
        // A negative stored index is shown as 0, since the field is unsigned; example: -3 shows as
        // 0, and only an edit writes a value back, through clampCustomStringIndex.
        unsigned index = static_cast<unsigned>(std::max(segment.customStringIndex, 0));
        const unsigned step = 1;
        const std::string label = "Custom String Index##CustomStringIndex_" + std::to_string(widgetCounter++);
        if (ImGui::InputScalar(label.c_str(), ImGuiDataType_U32, &index, &step, nullptr, "%u")) {
            segment.customStringIndex = clampCustomStringIndex(index);
            notifyEditedConfiguration();
        }
        break;
    }
    case LabelSegment::kNumericData: {
        drawDatarefEditor(segment.dataref, false, false, false, false, false);
        ImGui::Checkbox(("Use as Integer##UseAsInteger_" + std::to_string(widgetCounter++)).c_str(),
                        &segment.useAsInteger);
        ImGui::InputFloat(("Multiplier##SegmentMultiplier_" + std::to_string(widgetCounter++)).c_str(),
                          &segment.multiplier, 0.1f);
        ImGui::SetNextItemWidth(50.0f);
        inputTextWithTypingLimit(uniqueLabel(&segment, "Format##LineSegmentFormat").c_str(), segment.Format,
                                 kSegmentFormatLimit, ImGuiInputTextFlags_CharsDecimal);
        drawFinders(kDatarefFinderOnly);
        break;
    }
    case LabelSegment::kSubstring:
        drawDatarefEditor(segment.dataref, false, false, false, true, false);
        // The indexes are offered only for a byte array dataref, since the start index is clamped
        // against that array's size.
        if (segment.dataref.isByteArray()) {
            drawSubstringIndexes(segment);
        }
        drawFinders(kDatarefFinderOnly);
        break;
    default:
        break; // Numeric Buffer has no fields; an unknown type is shown as read
    }
}

void KeyPadKeyEditWidget::drawSubstringIndexes(LabelSegment& segment) {
    const int step = 1;
    ImGui::SetNextItemWidth(75.0f);
    if (ImGui::InputScalar(uniqueLabel(&segment, "Start Index##SegmentStartIndex").c_str(), ImGuiDataType_S32,
                           &segment.substringStartIndex, &step, nullptr, "%d")) {
        clampSubstringStart(segment, segment.dataref.getByteArraySize());
        notifyEditedConfiguration();
    }
    ImGui::SetNextItemWidth(75.0f);
    if (ImGui::InputScalar(uniqueLabel(&segment, "End Index##SegmentEndIndex").c_str(), ImGuiDataType_S32,
                           &segment.substringEndIndex, &step, nullptr, "%d")) {
        clampSubstringEnd(segment);
        notifyEditedConfiguration();
    }
}

void KeyPadKeyEditWidget::drawBargraph(LabelLine& line) {
    if (ImGui::Checkbox("Use Bar Graph", &line.useBargraph)) {
        if (!line.useBargraph) {
            // Unticking resets the colour and unbinds the dataref, so ticking again starts from a
            // fresh bar graph.
            line.bargraph.color = RgbColor();
            line.bargraph.dataref.reset();
        }
        colorPalette.dirty = true;
        notifyEditedConfiguration();
    }
    if (!line.useBargraph) {
        return;
    }
    ImGui::Checkbox(uniqueLabel(&line.bargraph, "Rounded Corners##BarGraphCorners").c_str(),
                    &line.bargraph.roundedCorners);
    if (!ImGui::BeginTabBar("BarGraphTabBar")) {
        return;
    }
    if (ImGui::BeginTabItem("Dataref##BarGraphDataRef")) {
        drawDatarefEditor(line.bargraph.dataref, false, false, false, false, false);
        drawFinders(kDatarefFinderOnly);
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Color##BarGraphColor")) {
        drawBargraphColor(line.bargraph);
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void KeyPadKeyEditWidget::drawBargraphColor(Bargraph& bargraph) {
    ImGui::PushItemWidth(75.0f);
    bool edited = false;
    // The array holds four floats; ColorEdit3 edits only the first three.
    std::array<float, 4> floats = toFloatColor(bargraph.color);
    if (ImGui::ColorEdit3(uniqueLabel(&bargraph, "Bar Graph Color##BarGraphColor").c_str(), floats.data(),
                          kBargraphSwatchFlags)) {
        fromFloatColor(bargraph.color, floats);
        edited = true;
    }
    if (ImGui::IsItemHovered()) {
        showEditorTooltip("Color Picker");
    }
    ImGui::SameLine();
    char hex[kBargraphHexBytes] = {};
    bargraph.color.toHex().copy(hex, kBargraphHexBytes - 1);
    if (ImGui::InputText(uniqueLabel(&bargraph, "Bar Graph Color##BarGraphColorHex").c_str(), hex, sizeof hex,
                         kBargraphHexFlags)) {
        // The colour is set from the hex text on every keystroke, not only when the field loses
        // focus.
        bargraph.color.setHex(hex);
        edited = true;
    }
    ImGui::PopItemWidth();
    if (edited) {
        // The palette is told about the colour only when the swatch or the hex field changed it.
        notePaletteColor(colorPalette, bargraph.color);
        notifyEditedConfiguration();
    }
    drawShowPalette();
}

void KeyPadKeyEditWidget::drawFontCombo(int& fontIndex) {
    ImGui::SetNextItemWidth(125.0f);
    const std::vector<std::string>& entries = fontComboEntries();
    int picked = 0;
    const std::string label = "Font##_" + std::to_string(widgetCounter++);
    if (drawIndexCombo(label.c_str(), fontComboEntry(fontIndex, static_cast<int>(entries.size())), entries,
                       picked)) {
        // Entry 0 is "Default Font", so the stored index is one less than the entry: entry 0 gives
        // -1 and entry 3 gives font 2.
        fontIndex = picked - 1;
        notifyEditedConfiguration();
    }
}
