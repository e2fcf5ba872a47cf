#include "plugin/config/CommandJson.h"

#include "plugin/base/JsonTextWriter.h"
#include "plugin/config/LogicTestJson.h"
#include "plugin/config/SpeechJson.h"
#include "plugin/model/JsonFields.h"
#include "plugin/model/JsonLists.h"

#include <exception>

namespace {

const char* const kModeFileNames[kCommandModeCount] = {"Single", "Continuous", "Repeat", "System",
                                                       "Expressive"};

int modeByFileName(const std::string& text) {
    for (int mode = 0; mode < kCommandModeCount; ++mode)
        if (text == kModeFileNames[mode])
            return mode;
    return -1;
}

bool isXPlaneCommandMode(int mode) {
    return mode == kModeSingle || mode == kModeContinuous || mode == kModeRepeat;
}

} // namespace

const char* commandModeFileName(int mode) {
    return mode >= 0 && mode < kCommandModeCount ? kModeFileNames[mode] : "";
}

std::string readKeyCommand(KeyCommand& command, const nlohmann::json& value) {
    using namespace json_fields;
    command = KeyCommand(nullptr, std::string(), kModeContinuous);
    std::string error;
    std::string modeName;
    if (readText(value, "Mode", modeName)) {
        const int mode = modeByFileName(modeName);
        if (mode < 0)
            error += "[ERROR] Invalid Command Mode: " + modeName + "\n";
        else
            command.mode = mode;
    }
    if (!readText(value, "Name", command.name))
        return error;
    if (isXPlaneCommandMode(command.mode) && !command.name.empty()) {
        command.handle = XPLMFindCommand(command.name.c_str());
        if (command.handle == nullptr)
            error += "[ERROR] Unable to find command: " + command.name + "\n";
    }
    return error;
}

nlohmann::json writeKeyCommand(const KeyCommand& command) {
    return {{"Mode", commandModeFileName(command.mode)}, {"Name", command.name}};
}

std::string readCommandSet(CommandSet& set, const nlohmann::json& value) {
    using namespace json_fields;
    set.reset();
    std::string error;
    if (const nlohmann::json* commands = readObject(value, "Commands"))
        readIndexedList<KeyCommand>(*commands, "Commands", set.commands, error, readKeyCommand);
    if (const nlohmann::json* speech = readObject(value, "Speech Set"))
        appendPartError(error, readConditionalSpeechSet(set.speechSet, *speech));
    readText(value, "Static Speech", set.staticSpeech);
    return error;
}

nlohmann::json writeCommandSet(CommandSet& set) {
    nlohmann::json record;
    if (!set.commands.empty())
        record["Commands"] = writeIndexedList(set.commands, writeKeyCommand);
    record["Speech Set"] = writeConditionalSpeechSet(set.speechSet);
    record["Static Speech"] = set.staticSpeech;
    return record;
}

void writeCommandSetText(JsonTextWriter& writer, CommandSet& set) {
    writer.beginObject();
    if (!set.commands.empty()) {
        writer.key("Commands");
        writeIndexedListText(writer, set.commands,
                             [](JsonTextWriter& commandWriter, const KeyCommand& command) {
                                 commandWriter.beginObject();
                                 commandWriter.member("Mode", commandModeFileName(command.mode));
                                 commandWriter.member("Name", command.name);
                                 commandWriter.endObject();
                             });
    }
    writer.key("Speech Set");
    writeConditionalSpeechSetText(writer, set.speechSet);
    writer.member("Static Speech", set.staticSpeech);
    writer.endObject();
}

std::string readConditionalCommandItem(ConditionalCommandItem& item, const nlohmann::json& value) {
    using namespace json_fields;
    std::string error;
    try {
        if (const nlohmann::json* test = readObject(value, "Logic Test"))
            appendPartError(error, readLogicTest(item.test, *test));
        if (const nlohmann::json* set = readObject(value, "Command Set"))
            appendPartError(error, readCommandSet(item.commandSet, *set));
        if (const nlohmann::json* set = readObject(value, "Long Press Command Set"))
            appendPartError(error, readCommandSet(item.longPressCommandSet, *set));
        if (!item.longPressCommandSet.empty())
            item.hasLongPress = true;
    } catch (const std::exception&) {
        error += "Unexpected error reading Stream Deck Device Configuration \n";
    }
    return error;
}

nlohmann::json writeConditionalCommandItem(ConditionalCommandItem& item) {
    return {{"Logic Test", writeLogicTest(item.test)},
            {"Command Set", writeCommandSet(item.commandSet)},
            {"Long Press Command Set", writeCommandSet(item.longPressCommandSet)}};
}

std::string readConditionalCommandSet(KeyPadConditionalCommandSet& set, const nlohmann::json& value) {
    std::string error;
    if (!value.is_object() || value.empty())
        return error;
    try {
        readIndexedList<ConditionalCommandItem>(value, "Conditional Command Set", set.items, error,
                                                readConditionalCommandItem);
    } catch (const std::exception&) {
        error += "Unexpected error reading Stream Deck Device Configuration \n";
    }
    return error;
}

nlohmann::json writeConditionalCommandSet(KeyPadConditionalCommandSet& set) {
    return writeIndexedList(set.items, writeConditionalCommandItem);
}
