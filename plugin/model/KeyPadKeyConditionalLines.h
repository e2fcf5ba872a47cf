#pragma once
#include "plugin/model/ConditionsBase.h"
#include "plugin/model/LabelLine.h"
#include "plugin/model/LogicTest.h"

#include <string>
#include <vector>

class NewDataRef;

// One alternative label of a key: its lines, chosen by its test.
class ConditionalLinesItem {
  public:
    void reset() { *this = ConditionalLinesItem(); }

    // Turns the complex-editor flag on when a line has a font or forced colour index or a
    // segment is not plain text; never turns it off.
    void updateComplexFlag();
    // The plain-text form: every segment's text on a line of its own, blank ones included, and a
    // "\n" more after a blank last line, so that setLinesFromText gives the same lines back.
    std::string getLinesText();
    // One line holding one Text segment per "\n"-ended part of the text (empty parts included)
    // and for a non-empty last part.
    void setLinesFromText(const std::string& text);
    // Keeps only the lines without the delete mark; nothing while the item has fewer than two.
    void removeFlaggedLines();

    LogicTest test;
    std::vector<LabelLine> lines;
    bool complexEditor = false;
    float measuredHeight = 0.0f; // drawing scratch
};

// A key's Conditional Labels: the first item that applies is drawn, else the set's default item.
class KeyPadKeyConditionalLines : public ConditionalSet<ConditionalLinesItem> {
  public:
    std::string getAddLabel() const override { return "Add Key Label"; }
    // A new item, selected: Always True in an empty set, else Equal "1"; one line holding one
    // Text segment.
    void addPendingItem() override;

    // Items gone, default item emptied, selection 0, no pending add.
    void reset();

    // The first item that applies (the dataref is unbound, its Compare Value is empty, or its
    // test passes), else the default item.
    ConditionalLinesItem& getActiveItem(NewDataRef* dataref);

    ConditionalLinesItem defaultItem;
};
