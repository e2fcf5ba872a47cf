#pragma once
#include "plugin/model/CommandSet.h"
#include "plugin/model/ExpressiveDataref.h"
#include "plugin/model/KeyPadColorSet.h"
#include "plugin/model/KeyPadKeyConditionalLines.h"
#include "plugin/model/LedTestInputs.h"
#include "plugin/model/LimitedText.h"
#include "plugin/model/LogicTest.h"
#include "plugin/model/NumericDataref.h"

#include <array>
#include <string>

// One key of a keypad unit: its LED tests, datarefs, colours, label and command sets. Copying a
// key copies every part.
class KeyPadKey {
  public:
    static constexpr std::size_t kMaxNameLength = 99;
    enum LedTest { kBlueOn = 0, kBlueBlink = 1, kRedOn = 2, kRedBlink = 3 };
    static constexpr int kLedTestCount = 4;

    // Every field to its default.
    void reset() { *this = KeyPadKey(); }

    // Key Colors, Font Colors or Conditional Labels hold an item.
    bool hasConditionalItems() const;
    // A name, a conditional item, a command, or a logic or numeric dataref that is bound (for
    // the logic dataref also an expression).
    bool hasContent() const;
    // defined := a name, a logic or numeric dataref name (or a logic expression), a command or
    // a conditional item.
    void updateDefinedFlag();

    LimitedText<kMaxNameLength, TextLimit::Characters> Name;
    bool defined = false;
    LedTestInputs ledTestInputs; // beside defined: the refresh of an unchanged key reads nothing else
    bool locked = false;
    std::array<LogicTest, kLedTestCount> ledTests;    // Blue On, Blue Blink, Red On, Red Blink
    std::array<bool, kLedTestCount> ledTestResults{}; // the last result of each LED test
    ExpressiveDataref logicDataref;
    LogicTest commandLogicTest;
    bool useConditionalCommands = false;
    int lastLogicValue = 0; // the logic dataref's integer value at the last LED refresh
    int blueLedState = 0;   // 0 off, 1 on, 2 blink, as last sent
    int redLedState = 0;
    NumericDataref numericDataref;
    int fontIndex = -1; // -1: the default font, else an index into the font labels
    KeyPadColorSet keyColors{true, "000000"};
    KeyPadColorSet fontColors{false, "FFFFFF"};
    KeyPadKeyConditionalLines conditionalLabels;
    CommandSet defaultCommandSet;
    CommandSet trueCommandSet;
    bool selected = false;                  // the editors' copy-select flag
    ConditionalLinesItem fallbackLabelItem; // drawing scratch for keys without label items
    std::string comments;
};
