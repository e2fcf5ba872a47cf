/*
 * Reads and writes the keys and units of keypad configurations as JSON. readUnitRecord walks
 * "SHIFT", then the layer, then "KEYS" down to each key, and readKey fills it part by part,
 * collecting "[ERROR]" text instead of stopping. Writing has two paths: writeKey and writeUnit
 * build nlohmann::json trees, while writeKeyText and writeUnitText stream through JsonTextWriter.
 * Both paths give members in the same sorted order that the default nlohmann::json object keeps.
 * UnitWriting makes an Overlay Mode unit save its own shift keys, not the overlay result, and
 * restores the overlay afterwards.
 */
#include "plugin/config/KeyJson.h"

#include "plugin/base/JsonTextWriter.h"
#include "plugin/config/ColorJson.h"
#include "plugin/config/CommandJson.h"
#include "plugin/config/KeypadReadingContext.h"
#include "plugin/config/LabelJson.h"
#include "plugin/config/LogicTestJson.h"
#include "plugin/config/SpeechJson.h"
#include "plugin/model/JsonFields.h"
#include "plugin/model/JsonLists.h"

#include <cctype>
#include <climits>
#include <type_traits>

namespace {

// The position is the index into ledTests: 0 Blue On, 1 Blue Blink, 2 Red On, 3 Red Blink.
const char* const kLedTestKeys[KeyPadKey::kLedTestCount] = {"Blue On Logic Test", "Blue Blink Logic Test",
                                                            "Red On Logic Test", "Red Blink Logic Test"};
constexpr int kShiftLayers = 2;
constexpr unsigned kLargestShift = 1;
// Largest key index accepted; readShiftKeys refuses anything above it.
constexpr unsigned kLargestKey = kKeyPadKeyCount - 1;

// An integer is read as it stands. A string gives its leading number, and the empty string gives
// -1. Any other type leaves the value that reset() gave.
void readFontIndex(KeyPadKey& key, const nlohmann::json& value) {
    const nlohmann::json* font = json_fields::member(value, "Font Index");
    if (!font)
        return;
    if (font->is_number_integer()) {
        json_fields::readInteger(value, "Font Index", key.fontIndex);
    } else if (font->is_string()) {
        const std::string& text = font->get_ref<const std::string&>();
        key.fontIndex = text.empty() ? -1 : static_cast<int>(leadingNumber(text));
    }
}

// A member found through the typed readers, writable when its record is.
template <typename Json> Json* sameAccess(const nlohmann::json* member) {
    return const_cast<Json*>(member); // Json is non-const only for a record taken as writable
}

// Reads the "KEYS" of one shift layer; a writable layer loses each key's record once it is read.
template <typename Json>
void readShiftKeys(KeyPadUnit& unit, int shift, const std::string& shiftName, Json& layer,
                   std::string& error) {
    // A missing or malformed "KEYS" leaves the layer as it was; indexedObject adds to error.
    Json* keys = sameAccess<Json>(json_fields::indexedObject(layer, "KEYS", error));
    if (!keys)
        return;
    for (auto member = keys->begin(); member != keys->end(); ++member) {
        const long long index = leadingNumber(member.key());
        std::string keyError;
        // leadingNumber("12") is 12 and "abc" reads as 0. An overflowing index comes back as
        // INT_MAX + 1 and fails this range check.
        if (index < 0 || static_cast<unsigned long long>(index) > kLargestKey) {
            keyError = "Invalid Key Index: " + member.key() + "\n";
        } else {
            KeyPadKey& key = unit.key(shift, static_cast<int>(index));
            // A locked key keeps its loaded state and its record is not released.
            if (key.locked)
                continue;
            keyError = readKey(key, member.value());
            // Only readUnitReleasingKeys gets here: each key's record is freed once it is read.
            if constexpr (!std::is_const_v<Json>)
                member.value() = nullptr;
        }
        if (!keyError.empty())
            error += "[ERROR] reading shift: " + shiftName + " on key: " + member.key() + "\n" + keyError;
    }
}

template <typename Json> std::string readUnitRecord(KeyPadUnit& unit, Json& value) {
    using namespace json_fields;
    std::string error;
    std::string name;
    if (readText(value, "Name", name))
        unit.Name = name;
    else
        error += "[ERROR] Missing Unit Name Property\n";
    readFlag(value, "Hardware Unit", unit.hardwareUnit);
    readFlag(value, "Hide From Virtual Units", unit.hideFromVirtualUnits);
    readFlag(value, "Overlay Mode", unit.overlayMode);
    if (Json* shifts = sameAccess<Json>(indexedObject(value, "SHIFT", error))) {
        for (auto member = shifts->begin(); member != shifts->end(); ++member) {
            const long long shift = leadingNumber(member.key());
            // Only shift layers 0 and 1 exist.
            if (shift < 0 || static_cast<unsigned long long>(shift) > kLargestShift)
                error += "Invalid Shift State: " + member.key() + "\n";
            else
                readShiftKeys(unit, static_cast<int>(shift), member.key(), member.value(), error);
        }
    }
    // The shift layer is saved before the overlay is applied, the same order that applyOverlays in
    // the include code uses.
    unit.saveShiftLayer();
    if (unit.overlayMode)
        unit.applyOverlay();
    unit.recountDefinedKeys();
    return error;
}

// While a unit is written: an overlay unit's shift layer holds its own shift keys, not the overlay.
struct UnitWriting {
    explicit UnitWriting(KeyPadUnit& unit)
        : unit(unit), counts{unit.definedCounts[0], unit.definedCounts[1]} {
        if (unit.overlayMode) {
            for (int k = 0; k < kKeyPadKeyCount; ++k)
                unit.key(1, k) = unit.key(KeyPadUnit::kOverlayLayer, k);
        }
    }
    ~UnitWriting() {
        // Puts the overlay result back in layer 1 once writing ends, even on an exception.
        if (unit.overlayMode)
            unit.applyOverlay();
    }
    UnitWriting(const UnitWriting&) = delete;
    UnitWriting& operator=(const UnitWriting&) = delete;

    KeyPadUnit& unit;
    const int counts[kShiftLayers];
};

// The "SHIFT" member of a unit's text, opened at the first key with content.
void writeShiftLayersText(JsonTextWriter& writer, KeyPadUnit& unit, const int (&counts)[kShiftLayers]) {
    // Opened lazily: a unit whose counted layers hold no key with content writes no "SHIFT" member
    // at all, as writeUnit also does.
    bool shiftsOpen = false;
    for (int shift = 0; shift < kShiftLayers; ++shift) {
        if (counts[shift] < 1)
            continue;
        bool layerOpen = false;
        forEachPositionInNameOrder(kKeyPadKeyCount, [&](std::size_t position) {
            KeyPadKey& key = unit.key(shift, static_cast<int>(position));
            if (!key.hasContent())
                return;
            if (!shiftsOpen) {
                writer.beginMember("SHIFT");
                shiftsOpen = true;
            }
            if (!layerOpen) {
                writer.indexKey(static_cast<std::size_t>(shift));
                writer.beginObject();
                writer.beginMember("KEYS");
                layerOpen = true;
            }
            writer.indexKey(position);
            writeKeyText(writer, key);
        });
        // Closes the "KEYS" object and then the layer's object.
        if (layerOpen) {
            writer.endObject();
            writer.endObject();
        }
    }
    if (shiftsOpen)
        writer.endObject();
}

} // namespace

void readLogicDatarefRecord(ExpressiveDataref& dataref, const nlohmann::json& record, std::string& error) {
    // A record with read errors, or one without a name, is never resolved.
    const std::string readError = dataref.fromJson(record);
    appendPartError(error, readError);
    if (!readError.empty() || dataref.getName().empty())
        return;
    const std::string resolveError = dataref.resolve();
    if (!resolveError.empty())
        error += "The logic dataref: " + dataref.getName() + " has errors: " + resolveError + "\n";
}

void readNumericDatarefRecord(NumericDataref& dataref, const nlohmann::json& record, std::string& error) {
    std::string readError = dataref.fromJson(record);
    // Speech Set errors join the read errors, so they also stop the resolve.
    if (const nlohmann::json* speechSet = json_fields::indexedObject(record, "Speech Set", readError))
        appendPartError(readError, readConditionalSpeechSet(dataref.speechSet, *speechSet));
    appendPartError(error, readError);
    if (!readError.empty() || dataref.getName().empty())
        return;
    const std::string resolveError = dataref.resolve();
    if (!resolveError.empty())
        error += "The numeric dataref: " + dataref.getName() + " has errors: " + resolveError + "\n";
    else if (dataref.IncrementMode != 0 && !dataref.isWritable())
        error += "The numeric dataref: " + dataref.getName() + " must be writable.\n";
}

nlohmann::json writeNumericDataref(NumericDataref& dataref) {
    nlohmann::json record = dataref.toJson();
    // Replaces whatever "Speech Set" toJson may have put there.
    record["Speech Set"] = writeConditionalSpeechSet(dataref.speechSet);
    return record;
}

namespace {

void writeNumericDatarefText(JsonTextWriter& writer, NumericDataref& dataref) {
    writer.beginObject();
    dataref.writeMembersText(writer);
    writer.key("Speech Set");
    writeConditionalSpeechSetText(writer, dataref.speechSet);
    writer.endObject();
}

} // namespace

bool commandTestChooses(const LogicTest& test) {
    // True when the test always decides (from kAlwaysTrue up) or compares against a value.
    return test.type >= LogicTest::kAlwaysTrue || test.hasCompareValue();
}

long long leadingNumber(const std::string& text) {
    // Skips leading spaces, then reads an optional sign and digits. "  -7x" gives -7, and "" gives
    // 0.
    std::size_t position = 0;
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position])))
        ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-'))
        negative = text[position++] == '-';
    long long value = 0;
    for (; position < text.size() && std::isdigit(static_cast<unsigned char>(text[position])); ++position) {
        value = value * 10 + (text[position] - '0');
        // Clamps at INT_MAX + 1, so any longer digit run gives a number above every valid index.
        if (value > INT_MAX) {
            value = static_cast<long long>(INT_MAX) + 1;
            break;
        }
    }
    return negative ? -value : value;
}

std::string readKey(KeyPadKey& key, const nlohmann::json& value) {
    using namespace json_fields;
    // Reset first, so members absent from the record end with their defaults.
    key.reset();
    const KeyBeingReadGuard beingRead(key);
    std::string error;
    std::string name;
    if (readText(value, "Name", name))
        key.Name = name;
    readFlag(value, "Locked", key.locked);
    readText(value, "Comments", key.comments);
    readFontIndex(key, value);
    if (const nlohmann::json* record = indexedObject(value, "Logic Dataref", error))
        readLogicDatarefRecord(key.logicDataref, *record, error);
    if (const nlohmann::json* test = indexedObject(value, "Command Logic Test", error))
        appendPartError(error, readLogicTest(key.commandLogicTest, *test));
    readFlag(value, "Use Conditional Commands", key.useConditionalCommands);
    for (int led = 0; led < KeyPadKey::kLedTestCount; ++led) {
        if (const nlohmann::json* test = indexedObject(value, kLedTestKeys[led], error))
            appendPartError(error, readLogicTest(key.ledTests[static_cast<std::size_t>(led)], *test));
    }
    if (const nlohmann::json* record = indexedObject(value, "Numeric Dataref", error))
        readNumericDatarefRecord(key.numericDataref, *record, error);
    if (const nlohmann::json* set = indexedObject(value, "Key Colors", error))
        appendPartError(error, readColorSet(key.keyColors, *set));
    if (const nlohmann::json* set = indexedObject(value, "Font Colors", error))
        appendPartError(error, readColorSet(key.fontColors, *set));
    if (const nlohmann::json* set = indexedObject(value, "Conditional Labels", error))
        appendPartError(error, readConditionalLines(key.conditionalLabels, *set));
    if (const nlohmann::json* set = indexedObject(value, "Default Command Set", error))
        appendPartError(error, readCommandSet(key.defaultCommandSet, *set));
    if (const nlohmann::json* set = indexedObject(value, "True Command Set", error))
        appendPartError(error, readCommandSet(key.trueCommandSet, *set));
    // A command test that chooses turns conditional commands on, even when the flag is false or
    // missing.
    if (!key.useConditionalCommands && commandTestChooses(key.commandLogicTest))
        key.useConditionalCommands = true;
    // Marked defined even when error text was collected.
    key.defined = true;
    return error;
}

nlohmann::json writeKey(KeyPadKey& key) {
    // Every member is written, even those that are empty or default.
    nlohmann::json record;
    record["Name"] = key.Name.str();
    record["Locked"] = key.locked;
    record["Comments"] = key.comments;
    record["Font Index"] = key.fontIndex;
    record["Logic Dataref"] = key.logicDataref.toJson();
    record["Command Logic Test"] = writeLogicTest(key.commandLogicTest);
    record["Use Conditional Commands"] = key.useConditionalCommands;
    for (int led = 0; led < KeyPadKey::kLedTestCount; ++led)
        record[kLedTestKeys[led]] = writeLogicTest(key.ledTests[static_cast<std::size_t>(led)]);
    record["Numeric Dataref"] = writeNumericDataref(key.numericDataref);
    record["Key Colors"] = writeColorSet(key.keyColors);
    record["Font Colors"] = writeColorSet(key.fontColors);
    record["Conditional Labels"] = writeConditionalLines(key.conditionalLabels);
    record["Default Command Set"] = writeCommandSet(key.defaultCommandSet);
    record["True Command Set"] = writeCommandSet(key.trueCommandSet);
    return record;
}

void writeKeyText(JsonTextWriter& writer, KeyPadKey& key) {
    writer.beginObject();
    // Members in sorted order, matching the key order of writeKey's tree: Blue Blink (1) before
    // Blue On (0), Red Blink (3) before Red On (2).
    writer.key(kLedTestKeys[1]);
    writeLogicTestText(writer, key.ledTests[1]);
    writer.key(kLedTestKeys[0]);
    writeLogicTestText(writer, key.ledTests[0]);
    writer.key("Command Logic Test");
    writeLogicTestText(writer, key.commandLogicTest);
    writer.member("Comments", key.comments);
    writer.key("Conditional Labels");
    writeConditionalLinesText(writer, key.conditionalLabels);
    writer.key("Default Command Set");
    writeCommandSetText(writer, key.defaultCommandSet);
    writer.key("Font Colors");
    writeColorSetText(writer, key.fontColors);
    writer.member("Font Index", key.fontIndex);
    writer.key("Key Colors");
    writeColorSetText(writer, key.keyColors);
    writer.member("Locked", key.locked);
    writer.key("Logic Dataref");
    key.logicDataref.writeText(writer);
    writer.member("Name", key.Name.str());
    writer.key("Numeric Dataref");
    writeNumericDatarefText(writer, key.numericDataref);
    writer.key(kLedTestKeys[3]);
    writeLogicTestText(writer, key.ledTests[3]);
    writer.key(kLedTestKeys[2]);
    writeLogicTestText(writer, key.ledTests[2]);
    writer.key("True Command Set");
    writeCommandSetText(writer, key.trueCommandSet);
    writer.member("Use Conditional Commands", key.useConditionalCommands);
    writer.endObject();
}

std::string readUnit(KeyPadUnit& unit, const nlohmann::json& value) {
    // The const record is read and kept whole.
    return readUnitRecord(unit, value);
}

std::string readUnitReleasingKeys(KeyPadUnit& unit, nlohmann::json& value) {
    // The writable record loses each key's member once that key is read.
    return readUnitRecord(unit, value);
}

nlohmann::json writeUnit(KeyPadUnit& unit) {
    nlohmann::json record;
    record["Name"] = unit.Name.str();
    record["Hardware Unit"] = unit.hardwareUnit;
    record["Hide From Virtual Units"] = unit.hideFromVirtualUnits;
    record["Overlay Mode"] = unit.overlayMode;
    // Declared after the flags and before the keys are read, so the keys come from the unit's own
    // shift layer.
    const UnitWriting writing(unit);
    for (int shift = 0; shift < kShiftLayers; ++shift) {
        if (writing.counts[shift] < 1)
            continue;
        for (int k = 0; k < kKeyPadKeyCount; ++k) {
            KeyPadKey& key = unit.key(shift, k);
            if (key.hasContent())
                record["SHIFT"][std::to_string(shift)]["KEYS"][std::to_string(k)] = writeKey(key);
        }
    }
    return record;
}

void writeUnitText(JsonTextWriter& writer, KeyPadUnit& unit) {
    writer.beginObject();
    writer.member("Hardware Unit", unit.hardwareUnit);
    writer.member("Hide From Virtual Units", unit.hideFromVirtualUnits);
    writer.member("Name", unit.Name.str());
    writer.member("Overlay Mode", unit.overlayMode);
    {
        // Scoped so the overlay comes back before the unit's object is closed.
        const UnitWriting writing(unit);
        writeShiftLayersText(writer, unit, writing.counts);
    }
    writer.endObject();
}
