// The JSON forms of the X-Touch Mini records. A reader that meets a missing required member
// notes it and reads on; a failure inside a reader ends that reader with a line naming its kind.
#include "plugin/config/LogicTestJson.h"
#include "plugin/config/SpeechJson.h"
#include "plugin/devices/xtouch/XTouchConfiguration.h"
#include "plugin/model/JsonFields.h"
#include "plugin/model/NumberedList.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace {

using namespace json_fields;
using nlohmann::json;

// Indexed by XTouchDualEncoder::ButtonMode. The reader accepts exactly these texts and the writer
// emits them.
const char* const kButtonModeNames[] = {"Toggle Encoder", "Momentary Swap Encoder",
                                        "Short Toggle - Long Command"};

// Messages are lines that each end with a line break.
void addMessages(std::string& messages, const std::string& more) {
    // An empty addition adds nothing, so no blank line appears. An addition without a final line
    // break gets one, which keeps each message on its own line.
    if (more.empty()) {
        return;
    }
    messages += more;
    if (messages.back() != '\n') {
        messages += '\n';
    }
}

// A reader's failure ends it: what it gathered stays, followed by the line of its kind.
template <typename Body> std::string readGuarded(const char* kind, Body&& body) {
    // When the body throws, the messages it already added and the fields it already set are kept.
    // The kind line is added last, and the exception's own text is not reported.
    std::string messages;
    try {
        body(messages);
    } catch (const std::exception&) {
        addMessages(messages, std::string("[ERROR] Unexpected error while reading X-Touch Mini ") + kind);
    }
    return messages;
}

void requireText(const json& value, const char* key, XTouchShortText& out, std::string& messages,
                 const char* missing) {
    std::string text;
    // When the member is missing or is not text, out keeps its earlier value and only the message
    // is added.
    if (readText(value, key, text)) {
        out = text;
    } else {
        addMessages(messages, missing);
    }
}

void requireFlag(const json& value, const char* key, bool& out, std::string& messages, const char* missing) {
    if (!readFlag(value, key, out)) {
        addMessages(messages, missing);
    }
}

// An empty name means no command and no message. A name that is not found gives null and adds the
// prefix followed by the name, for example "[ERROR] Invalid Command: " and the name.
XPLMCommandRef findCommand(const XTouchShortText& name, const char* notFound, std::string& messages) {
    if (name.empty()) {
        return nullptr;
    }
    XPLMCommandRef command = XPLMFindCommand(name.c_str());
    if (command == nullptr) {
        addMessages(messages, notFound + name.str());
    }
    return command;
}

template <typename Record, typename Read>
void readNumbered(const json& list, const char* listName, std::vector<Record>& records, std::string& messages,
                  Read&& read) {
    // NumberedList decides which entries are read and in what order, and it reports its own
    // problems. Each entry appends a record, so records already in the vector stay in front.
    const NumberedList numbered(list, listName);
    for (const NumberedList::Entry& entry : numbered.entries()) {
        records.emplace_back();
        read(records.back(), *entry.value);
    }
    addMessages(messages, numbered.report());
}

template <typename Record, typename Write> json writeNumbered(std::vector<Record>& records, Write&& write) {
    json list = json::object();
    for (size_t i = 0; i < records.size(); ++i) {
        // Records are written under their positions as keys, "0", "1" and so on, in the order of
        // the vector.
        list[std::to_string(i)] = write(records[i]);
    }
    return list;
}

// The older single-command form fills the first command and creates it when the list is empty. It
// can therefore overwrite the first entry of a numbered list that was read before it.
XTouchCommand& firstCommand(std::vector<XTouchCommand>& list) {
    if (list.empty()) {
        list.emplace_back();
    }
    return list.front();
}

// Each member is applied only when it is present, so a record that has neither leaves the list
// untouched.
void readOlderCommandForm(const json& value, const char* systemKey, const char* nameKey,
                          std::vector<XTouchCommand>& list) {
    bool system = false;
    if (readFlag(value, systemKey, system)) {
        firstCommand(list).SystemCommand = system;
    }
    std::string name;
    if (readText(value, nameKey, name)) {
        firstCommand(list).CommandName = name;
    }
}

// System commands keep a null reference. Every other command is looked up by its name, including
// one that was already looked up when it was read.
void resolveCommands(std::vector<XTouchCommand>& list, const char* notFound, std::string& messages) {
    for (XTouchCommand& command : list) {
        if (!command.SystemCommand) {
            command.command = findCommand(command.CommandName, notFound, messages);
        }
    }
}

// The speech set is optional, and its messages follow the dataref's messages.
std::string readNumericDataref(NumericDataref& dataref, const json& value) {
    std::string messages = dataref.fromJson(value);
    if (const json* speechSet = readObject(value, "Speech Set")) {
        addMessages(messages, readConditionalSpeechSet(dataref.speechSet, *speechSet));
    }
    return messages;
}

// "[ERROR] Reading KEY" and the record's messages, or the line alone for a missing record.
template <typename Read>
void readKeyed(const json& parent, const std::string& key, std::string& messages, Read&& read) {
    // A parent that is not an object, a missing key, or a member that is not an object each give
    // only the "Reading KEY" line, and the record keeps its values.
    const json* value = parent.is_object() ? member(parent, key.c_str()) : nullptr;
    if (value == nullptr || !value->is_object()) {
        addMessages(messages, "[ERROR] Reading " + key);
        return;
    }
    // The header line is added only when the record gave messages, so a record that reads cleanly
    // adds nothing. For example, "[ERROR] Reading BUTTON 3" is followed by that button's lines.
    const std::string result = read(*value);
    if (!result.empty()) {
        addMessages(messages, "[ERROR] Reading " + key);
        addMessages(messages, result);
    }
}

// A list the content must have: anything else ends the reading.
const json& objectMember(const json& content, const char* key) {
    // at throws when the key is missing. Both kinds of throw reach the catch in
    // XTouchConfiguration::fromJson, which marks the read as ended early.
    const json& list = content.at(key);
    if (!list.is_object()) {
        throw std::invalid_argument(key);
    }
    return list;
}

std::string numberedKey(const char* prefix, int index) {
    return prefix + std::to_string(index);
}

} // namespace

// Both members are optional. A command whose name is not found is kept, with a null reference and
// a message.
std::string XTouchCommand::fromJson(const json& value) {
    return readGuarded("command definition", [&](std::string& messages) {
        std::string name;
        if (readText(value, "Command Name", name)) {
            CommandName = name;
        }
        readFlag(value, "System Command", SystemCommand);
        // The lookup comes after the flag is read, so a system command named in the file is never
        // looked up.
        if (!SystemCommand) {
            command = findCommand(CommandName, "[ERROR] Invalid Command: ", messages);
        }
    });
}

json XTouchCommand::toJson() const {
    return json{{"Command Name", CommandName.str()}, {"System Command", SystemCommand}};
}

// Each missing required member adds its own line and leaves its field as it was, while Continuous
// is optional. Both commands are looked up last, once both names are known.
std::string XTouchEncoder::fromJson(const json& value) {
    return readGuarded("encoder configuration", [&](std::string& messages) {
        requireText(value, "Name", name, messages, "[ERROR] Missing Name Property");
        requireText(value, "Clockwise Command Name", ClockwiseCommandName, messages,
                    "[ERROR] Missing Clockwise Command Name Property");
        requireText(value, "Counterclockwise Command Name", CounterclockwiseCommandName, messages,
                    "[ERROR] Missing Counterclockwise Command Name Property");
        requireFlag(value, "Use Dataref", UseDataref, messages, "[ERROR] Missing Use Dataref Property");
        if (const json* dataref = readObject(value, "Dataref")) {
            addMessages(messages, Dataref.fromJson(*dataref));
        } else {
            addMessages(messages, "[ERROR] Missing Dataref Property");
        }
        requireFlag(value, "Reverse", Reverse, messages, "[ERROR] Missing Reverse Property");
        readFlag(value, "Continuous", Continuous);
        clockwiseCommand = findCommand(ClockwiseCommandName, "[ERROR] Invalid Clockwise Command: ", messages);
        counterclockwiseCommand =
            findCommand(CounterclockwiseCommandName, "[ERROR] Invalid Counterclockwise Command: ", messages);
    });
}

json XTouchEncoder::toJson() {
    return json{{"Name", name.str()},
                {"Clockwise Command Name", ClockwiseCommandName.str()},
                {"Counterclockwise Command Name", CounterclockwiseCommandName.str()},
                {"Use Dataref", UseDataref},
                {"Dataref", Dataref.toJson()},
                {"Reverse", Reverse},
                {"Continuous", Continuous}};
}

// JSON VERSION decides the form. A nonzero version reads the numbered ENCODERS list, while 0 or a
// missing version reads the PRIMARY and SECONDARY members.
std::string XTouchDualEncoder::fromJson(const json& value) {
    return readGuarded("dual encoder configuration", [&](std::string& messages) {
        int version = 0;
        readInteger(value, "JSON VERSION", version);
        requireText(value, "Name", name, messages, "[ERROR] Missing Name Property");
        requireFlag(value, "Dual Mode", DualMode, messages, "[ERROR] Missing Use Dual Mode Property");
        readInteger(value, "Reset Time", ResetTime);
        bool momentary = false;
        // The older flag gives mode 0 or 1. A Button Mode text, read after it, overrides it.
        if (readFlag(value, "Momentary Swap", momentary)) {
            ButtonMode = momentary ? kMomentarySwap : kToggleEncoder;
        }
        std::string mode;
        if (readText(value, "Button Mode", mode)) {
            int found = -1;
            // The loop keeps the last name that matches, so "Momentary Swap Encoder" gives 1. An
            // unknown text keeps the mode from before and adds a message.
            for (int i = 0; i < 3; ++i) {
                found = mode == kButtonModeNames[i] ? i : found;
            }
            if (found < 0) {
                addMessages(messages, "[ERROR] Invalid Dual Encoder Button Mode");
            } else {
                ButtonMode = found;
            }
        }
        if (const json* formula = readObject(value, "Ring LED Expression")) {
            addMessages(messages, RingLedExpression.fromJson(*formula));
        }
        if (version != 0) {
            if (const json* list = readObject(value, "ENCODERS")) {
                const NumberedList numbered(*list, "ENCODERS");
                for (const NumberedList::Entry& entry : numbered.entries()) {
                    // Entries 0 and 1 fill the two encoders. A higher index appends an encoder and
                    // reads into it, so an entry with index 5 becomes the third encoder.
                    if (entry.index >= encoders.size()) {
                        encoders.emplace_back();
                    }
                    XTouchEncoder& encoder = entry.index < 2 ? encoders[entry.index] : encoders.back();
                    addMessages(messages, encoder.fromJson(*entry.value));
                }
            }
            // The versioned form does not read the older PRIMARY and SECONDARY members.
            return;
        }
        const json* primary = readObject(value, "PRIMARY ENCODER");
        const json* secondary = readObject(value, "SECONDARY ENCODER");
        if (primary != nullptr) {
            addMessages(messages, encoders[0].fromJson(*primary));
        } else {
            addMessages(messages, "[ERROR] Missing PRIMARY ENCODER Property");
        }
        if (secondary != nullptr) {
            addMessages(messages, encoders[1].fromJson(*secondary));
        } else {
            addMessages(messages, "[ERROR] Missing SECONDARY ENCODER Property");
        }
    });
}

json XTouchDualEncoder::toJson() {
    // An out-of-range mode is written as "Toggle Encoder", so the name table is never indexed
    // outside its three entries.
    const int mode = ButtonMode >= 0 && ButtonMode < 3 ? ButtonMode : 0;
    return json{{"JSON VERSION", JsonVersion},
                {"Name", name.str()},
                {"Dual Mode", DualMode},
                {"Reset Time", ResetTime},
                {"Button Mode", kButtonModeNames[mode]},
                {"Ring LED Expression", RingLedExpression.toJson()},
                {"ENCODERS", writeNumbered(encoders, [](XTouchEncoder& e) { return e.toJson(); })}};
}

// whole is set only when one of the three required members (Name, Dataref or Logic Test) is
// missing. It then replaces everything gathered so far, while the fields that were read before it
// stay set.
std::string XTouchButton::fromJson(const json& value) {
    std::string whole;
    std::string result = readGuarded("button configuration", [&](std::string& messages) {
        std::string text;
        if (!readText(value, "Name", text)) {
            whole = "[ERROR] Button Name property is missing\n";
            return;
        }
        name = text;
        readText(value, "On Speech", OnSpeech);
        readText(value, "Off Speech", OffSpeech);
        readText(value, "Blink Speech", BlinkSpeech);
        const auto readCommand = [&](XTouchCommand& c, const json& v) {
            addMessages(messages, c.fromJson(v));
        };
        if (const json* list = readObject(value, "SHORT_PRESS_COMMANDS")) {
            readNumbered(*list, "SHORT_PRESS_COMMANDS", shortPressCommands, messages, readCommand);
        }
        if (const json* list = readObject(value, "LONG_PRESS_COMMANDS")) {
            readNumbered(*list, "LONG_PRESS_COMMANDS", longPressCommands, messages, readCommand);
        }
        // These run after the numbered lists, so an older single member overrides the first
        // command of each list.
        readOlderCommandForm(value, "Short Press System Command", "Command Name", shortPressCommands);
        readOlderCommandForm(value, "Long Press System Command", "Long Press Command Name",
                             longPressCommands);
        readFlag(value, "Long Press Mode", LongPressMode);
        const json* dataref = readObject(value, "Dataref");
        if (dataref == nullptr) {
            whole = "[ERROR] Button Dataref property is missing\n";
            return;
        }
        addMessages(messages, Dataref.fromJson(*dataref));
        const json* test = readObject(value, "Logic Test");
        if (test == nullptr) {
            whole = "[ERROR] Button Logic Test property is missing\n";
            return;
        }
        addMessages(messages, readLogicTest(logicTest, *test));
        if (const json* flashing = readObject(value, "Flashing Logic Test")) {
            addMessages(messages, readLogicTest(flashingLogicTest, *flashing));
        }
        // Lookup here covers the commands filled in by the older form. A button that ended early
        // at a missing Dataref or Logic Test skips this step.
        resolveCommands(shortPressCommands, "[ERROR] Invalid short Press Command: ", messages);
        resolveCommands(longPressCommands, "[ERROR] Invalid Long Press Command: ", messages);
        // The numeric dataref is read only when Use Dataref is true.
        readFlag(value, "Use Dataref", UseDataref);
        if (UseDataref) {
            if (const json* numeric = readObject(value, "Numeric Dataref")) {
                addMessages(messages, readNumericDataref(numericDataref, *numeric));
            }
        }
    });
    return whole.empty() ? result : whole;
}

// The command lists are written only when they are not empty. The Numeric Dataref is written only
// with Use Dataref, and it carries its speech set inside it, where readNumericDataref looks for
// it.
json XTouchButton::toJson() {
    json record{{"Name", name.str()},
                {"On Speech", OnSpeech},
                {"Off Speech", OffSpeech},
                {"Blink Speech", BlinkSpeech},
                {"Long Press Mode", LongPressMode},
                {"Dataref", Dataref.toJson()},
                {"Logic Test", writeLogicTest(logicTest)},
                {"Flashing Logic Test", writeLogicTest(flashingLogicTest)},
                {"Use Dataref", UseDataref}};
    const auto writeCommand = [](XTouchCommand& c) { return c.toJson(); };
    if (!shortPressCommands.empty()) {
        record["SHORT_PRESS_COMMANDS"] = writeNumbered(shortPressCommands, writeCommand);
    }
    if (!longPressCommands.empty()) {
        record["LONG_PRESS_COMMANDS"] = writeNumbered(longPressCommands, writeCommand);
    }
    if (UseDataref) {
        record["Numeric Dataref"] = numericDataref.toJson();
        record["Numeric Dataref"]["Speech Set"] = writeConditionalSpeechSet(numericDataref.speechSet);
    }
    return record;
}

std::string XTouchSlider::fromJson(const json& value) {
    return readGuarded("slider configuration", [&](std::string& messages) {
        requireText(value, "Name", name, messages, "[ERROR] Missing Name Property");
        if (const json* dataref = readObject(value, "Dataref")) {
            addMessages(messages, Dataref.fromJson(*dataref));
        } else {
            addMessages(messages, "[ERROR] Missing Dataref Property");
        }
        requireFlag(value, "Reverse", Reverse, messages, "[ERROR] Missing Reverse Property");
    });
}

json XTouchSlider::toJson() {
    return json{{"Name", name.str()}, {"Dataref", Dataref.toJson()}, {"Reverse", Reverse}};
}

// The members are keyed "DUAL_ENCODER 0" to "DUAL_ENCODER 15", "BUTTON 0" to "BUTTON 47", and
// "SLIDER 0" and "SLIDER 1"; the reader expects these same keys.
json XTouchConfiguration::toJson() {
    json dual = json::object();
    for (int i = 0; i < kDualEncoders; ++i) {
        dual[numberedKey("DUAL_ENCODER ", i)] = dualEncoders[static_cast<size_t>(i)].toJson();
    }
    json buttonList = json::object();
    for (int i = 0; i < kButtons; ++i) {
        buttonList[numberedKey("BUTTON ", i)] = buttons[static_cast<size_t>(i)].toJson();
    }
    json sliderList = json::object();
    for (int i = 0; i < kSliders; ++i) {
        sliderList[numberedKey("SLIDER ", i)] = sliders[static_cast<size_t>(i)].toJson();
    }
    return json{{"JSON VERSION", JsonVersion},
                {"DUAL_ENCODERS", dual},
                {"BUTTONS", buttonList},
                {"SLIDERS", sliderList}};
}

// Sections are read in order, and each record's own failures are caught by that record's reader.
// Only a throw from this level, such as BUTTONS or SLIDERS being missing or not an object, ends
// the read and sets endedEarly; the records read before that stay.
std::string XTouchConfiguration::fromJson(const json& content, bool* endedEarly) {
    std::string messages;
    if (endedEarly != nullptr) {
        *endedEarly = false;
    }
    try {
        readInteger(content, "JSON VERSION", JsonVersion);
        const json* dual = readObject(content, "DUAL_ENCODERS");
        // The current form is recognised by the presence of "DUAL_ENCODER 0". Otherwise the legacy
        // reader reads the encoders from the ENCODERS list of the same content.
        if (dual != nullptr && readObject(*dual, "DUAL_ENCODER 0") != nullptr) {
            for (int i = 0; i < kDualEncoders; ++i) {
                readKeyed(*dual, numberedKey("DUAL_ENCODER ", i), messages,
                          [&](const json& v) { return dualEncoders[static_cast<size_t>(i)].fromJson(v); });
            }
        } else {
            addMessages(messages, fromLegacyJson(content));
        }
        const json& buttonList = objectMember(content, "BUTTONS");
        for (int i = 0; i < kButtons; ++i) {
            readKeyed(buttonList, numberedKey("BUTTON ", i), messages,
                      [&](const json& v) { return buttons[static_cast<size_t>(i)].fromJson(v); });
        }
        const json& sliderList = objectMember(content, "SLIDERS");
        for (int i = 0; i < kSliders; ++i) {
            readKeyed(sliderList, numberedKey("SLIDER ", i), messages,
                      [&](const json& v) { return sliders[static_cast<size_t>(i)].fromJson(v); });
        }
    } catch (const std::exception&) {
        addMessages(messages, "[ERROR] Unexpected error while Reading X-Touch Mini configuration");
        if (endedEarly != nullptr) {
            *endedEarly = true;
        }
    }
    return messages;
}

// Each of the 16 "ENCODER i" records becomes a dual encoder that has one configured encoder. When
// the list is missing, an empty value stands in for it, so every index gives its "Reading ENCODER
// i" line.
std::string XTouchConfiguration::fromLegacyJson(const json& content) {
    std::string messages;
    const json* list = readObject(content, "ENCODERS");
    for (int i = 0; i < kDualEncoders; ++i) {
        XTouchDualEncoder& dual = dualEncoders[static_cast<size_t>(i)];
        readKeyed(list != nullptr ? *list : json(), numberedKey("ENCODER ", i), messages, [&](const json& v) {
            // readKeyed calls this only for an object record, so an encoder that is missing keeps
            // its earlier state instead of being reset.
            dual.setBack();
            const std::string result = dual.encoders[0].fromJson(v);
            // The dual encoder takes the name of its first encoder, even when that encoder's read
            // gave errors.
            dual.name = dual.encoders[0].name.str();
            return result;
        });
    }
    return messages;
}
