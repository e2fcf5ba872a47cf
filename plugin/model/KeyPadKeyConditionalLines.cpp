/*
 * Converts a label item between lines of segments and plain text, and chooses which label item to
 * draw. getLinesText joins the text of every segment with "\n". setLinesFromText splits text back
 * into lines that each hold one Text segment, then re-checks the complex flag. getActiveItem walks
 * the items in order and falls back to the default item.
 */
#include "plugin/model/KeyPadKeyConditionalLines.h"

#include "plugin/model/KeyModelRevision.h"
#include "plugin/model/NewDataRef.h"

#include <algorithm>

namespace {

LabelLine lineOfText(const std::string& text) {
    LabelLine line;
    line.segments.emplace_back();
    line.segments.back().setText(text);
    return line;
}

bool isComplexLine(const LabelLine& line) {
    // A forced colour index or a set font index makes a line complex even when all of its segments
    // are text.
    if (line.forceColorIndex || line.fontIndex != -1) {
        return true;
    }
    return std::any_of(line.segments.begin(), line.segments.end(),
                       [](const LabelSegment& segment) { return segment.type != LabelSegment::kText; });
}

} // namespace

void ConditionalLinesItem::updateComplexFlag() {
    // The flag is only ever set here, so it stays on after the lines become plain again.
    if (std::any_of(lines.begin(), lines.end(), isComplexLine)) {
        complexEditor = true;
    }
}

std::string ConditionalLinesItem::getLinesText() {
    std::string text;
    bool first = true;
    bool lastEmpty = false;
    for (LabelLine& line : lines) {
        for (LabelSegment& segment : line.segments) {
            // A separator goes between segments even within the same line. For example, lines
            // ["A","B"] and ["C"] give "A\nB\nC", which reads back as three lines.
            if (!first) {
                text += "\n";
            }
            const std::string segmentText = segment.getText();
            text += segmentText;
            first = false;
            lastEmpty = segmentText.empty();
        }
    }
    // setLinesFromText drops an empty part after the last "\n": a blank last line needs one more.
    if (lastEmpty) {
        text += "\n";
    }
    return text;
}

void ConditionalLinesItem::setLinesFromText(const std::string& text) {
    noteKeyModelEdit();
    lines.clear();
    std::size_t start = 0;
    // For example, "A\n\nB" gives "A" and "" inside the loop and "B" after it. "A\n" gives only
    // "A", because the empty tail is dropped.
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(lineOfText(text.substr(start, end - start)));
        start = end + 1;
    }
    if (start < text.size()) {
        lines.push_back(lineOfText(text.substr(start)));
    }
    updateComplexFlag();
}

void ConditionalLinesItem::removeFlaggedLines() {
    // With fewer than two lines nothing is removed, so a flagged sole line is kept.
    if (lines.size() < 2) {
        return;
    }
    lines.erase(
        std::remove_if(lines.begin(), lines.end(), [](const LabelLine& line) { return line.deletePending; }),
        lines.end());
}

void KeyPadKeyConditionalLines::addPendingItem() {
    if (addPending) {
        ConditionalLinesItem item;
        setNewItemTest(item.test, items.empty(), "1");
        item.lines.push_back(lineOfText(std::string()));
        appendSelected(std::move(item));
    }
    addPending = false;
}

void KeyPadKeyConditionalLines::reset() {
    defaultItem.reset();
    clearItems();
}

ConditionalLinesItem& KeyPadKeyConditionalLines::getActiveItem(NewDataRef* dataref) {
    // When the dataref is null or not valid, the first item applies without its test being
    // evaluated.
    const bool bound = dataref != nullptr && dataref->isValid();
    for (ConditionalLinesItem& item : items) {
        if (!bound || !item.test.hasCompareValue() || item.test.evaluate(dataref)) {
            return item;
        }
    }
    return defaultItem;
}
