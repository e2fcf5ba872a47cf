// The text languages inside a legacy key file's fields, each parser on the same text: none may
// crash, and what they fill stays within the limits of the records.
#include "plugin/config/LegacyConditionText.h"
#include "plugin/config/LegacyLabelText.h"
#include "plugin/config/LegacyListText.h"
#include "plugin/model/RgbColor.h"
#include "xpsim/Host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

xpsim::Host& host() {
    static std::unique_ptr<xpsim::Host> instance = std::make_unique<xpsim::Host>();
    return *instance;
}

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host().clearLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    LegacyWarnings warnings;

    LogicTest test;
    logicTestFromLegacyText(test, text, &warnings);
    check(test.getCompareValue().size() <= LogicTest::kMaxCompareValueLength);
    check(test.type >= 0 && test.type < LogicTest::kTypeCount);

    ConditionalSpeechSet speech;
    speechSetFromLegacyText(speech, text, &warnings);
    check(speech.items.size() <= kLegacyListEntryLimit);

    CommandSet commands;
    commandSetFromLegacyText(commands, text, &warnings);
    check(commands.commands.size() <= kLegacyListEntryLimit);

    if (validateLegacyColorList(text).empty()) {
        KeyPadColorSet colors{true, "000000"};
        colorSetFromLegacyText(colors, text, &warnings);
        check(colors.items.size() <= kLegacyListEntryLimit);
    }

    KeyPadKey key;
    key.logicDataref.bindByName("sim/cockpit2/electrical/battery_on[1]");
    KeyPadKeyConditionalLines labels;
    conditionalLinesFromLegacyText(labels, text, key, &warnings);
    check(labels.items.size() <= kLegacyListEntryLimit);
    for (const ConditionalLinesItem& item : labels.items) {
        check(item.lines.size() <= kLegacyListEntryLimit);
        for (const LabelLine& line : item.lines) {
            for (const LabelSegment& segment : line.segments) {
                check(segment.Text.size() <= kLegacyLabelTextLimit);
                check(segment.customStringIndex >= 0 && segment.customStringIndex < 50);
            }
        }
    }
    return 0;
}
