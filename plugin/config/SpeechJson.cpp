#include "plugin/config/SpeechJson.h"

#include "plugin/base/JsonTextWriter.h"
#include "plugin/config/KeypadReadingContext.h"
#include "plugin/config/LogicTestJson.h"
#include "plugin/model/ConditionalSpeechSet.h"
#include "plugin/model/JsonFields.h"
#include "plugin/model/JsonLists.h"

namespace {

// Files before this version held one speech item that was spoken whatever its test said.
constexpr unsigned kFirstVersionWithSpeechTests = 2;

} // namespace

std::string readSpeechItem(SpeechItem& item, const nlohmann::json& value) {
    using namespace json_fields;
    item.test.reset();
    item.Speech.clear();
    std::string error;
    if (const nlohmann::json* test = readObject(value, "Logic Test"))
        appendPartError(error, readLogicTest(item.test, *test));
    readText(value, "Speech", item.Speech);
    return error;
}

nlohmann::json writeSpeechItem(SpeechItem& item) {
    return {{"Logic Test", writeLogicTest(item.test)}, {"Speech", item.Speech}};
}

std::string readConditionalSpeechSet(ConditionalSpeechSet& set, const nlohmann::json& value) {
    set.clear();
    std::string error;
    if (!value.is_object())
        return error;
    readIndexedList<SpeechItem>(value, "Speech Set", set.items, error, readSpeechItem);
    if (readingJsonVersion() < kFirstVersionWithSpeechTests && set.items.size() == 1)
        set.items.front().test.type = LogicTest::kAlwaysTrue;
    return error;
}

nlohmann::json writeConditionalSpeechSet(ConditionalSpeechSet& set) {
    return writeIndexedList(set.items, writeSpeechItem);
}

void writeConditionalSpeechSetText(JsonTextWriter& writer, ConditionalSpeechSet& set) {
    writeIndexedListText(writer, set.items, [](JsonTextWriter& itemWriter, SpeechItem& item) {
        itemWriter.beginObject();
        itemWriter.key("Logic Test");
        writeLogicTestText(itemWriter, item.test);
        itemWriter.member("Speech", item.Speech);
        itemWriter.endObject();
    });
}
