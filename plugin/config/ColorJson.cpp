#include "plugin/config/ColorJson.h"

#include "plugin/base/JsonTextWriter.h"
#include "plugin/config/JsonKinds.h"
#include "plugin/config/LogicTestJson.h"
#include "plugin/model/ImageReference.h"
#include "plugin/model/JsonFields.h"
#include "plugin/model/JsonLists.h"

#include <cstdint>

namespace {

// A non-negative JSON integer, stored as a 32-bit store keeps it.
void readComponent(const nlohmann::json& record, const char* key, int& component) {
    const nlohmann::json* value = json_fields::member(record, key);
    if (value && isUnsignedInteger(*value))
        component = static_cast<int>(static_cast<uint32_t>(unsignedValue(*value)));
}

} // namespace

std::string readRgbColor(RgbColor& color, const nlohmann::json& value) {
    color = RgbColor();
    readComponent(value, "Red", color.Red);
    readComponent(value, "Green", color.Green);
    readComponent(value, "Blue", color.Blue);
    return std::string();
}

nlohmann::json writeRgbColor(const RgbColor& color) {
    return {{"Red", static_cast<uint32_t>(color.Red)},
            {"Green", static_cast<uint32_t>(color.Green)},
            {"Blue", static_cast<uint32_t>(color.Blue)}};
}

void writeRgbColorText(JsonTextWriter& writer, const RgbColor& color) {
    writer.beginObject();
    writer.member("Blue", static_cast<uint32_t>(color.Blue));
    writer.member("Green", static_cast<uint32_t>(color.Green));
    writer.member("Red", static_cast<uint32_t>(color.Red));
    writer.endObject();
}

std::string readColorList(const nlohmann::json& value, ColorList& colors) {
    colors.clear();
    std::string error;
    readMemberList<RgbColor>(value, "Colors", colors, error, readRgbColor);
    return error;
}

nlohmann::json writeColorList(const ColorList& colors) {
    return writeIndexedList(colors, writeRgbColor);
}

void writeColorListText(JsonTextWriter& writer, const ColorList& colors) {
    writeIndexedListText(writer, colors, writeRgbColorText);
}

std::string readImageReference(ImageReference& image, const nlohmann::json& value) {
    using namespace json_fields;
    image.fileSize = 0;
    image.useCount = 0;
    image.width = 0;
    image.height = 0;
    image.textureId = 0;
    image.UUID.clear();
    readText(value, "UUID", image.UUID);
    readText(value, "Name", image.Name);
    readText(value, "Path", image.Path);
    readText(value, "Base64", image.Base64);
    return std::string();
}

nlohmann::json writeImageReference(const ImageReference& image, bool withBase64) {
    nlohmann::json record = {{"UUID", image.UUID}, {"Name", image.Name}, {"Path", image.Path}};
    if (withBase64)
        record["Base64"] = image.Base64;
    return record;
}

void writeImageReferenceText(JsonTextWriter& writer, const ImageReference& image, bool withBase64) {
    writer.beginObject();
    if (withBase64)
        writer.member("Base64", image.Base64);
    writer.member("Name", image.Name);
    writer.member("Path", image.Path);
    writer.member("UUID", image.UUID);
    writer.endObject();
}

std::string readColorItem(ColorItem& item, const nlohmann::json& value) {
    using namespace json_fields;
    item.reset();
    std::string error;
    if (const nlohmann::json* test = readObject(value, "Logic Test"))
        appendPartError(error, readLogicTest(item.test, *test));
    if (const nlohmann::json* colors = readObject(value, "Flashing Color"))
        appendPartError(error, readColorList(*colors, item.colors));
    bool useBackgroundImage = false;
    if (readFlag(value, "Use Background Image", useBackgroundImage))
        item.backgroundImageMode = useBackgroundImage ? ColorItem::kOneImage : ColorItem::kNoImage;
    else
        readInteger(value, "Background Image Mode", item.backgroundImageMode);
    if (item.backgroundImageMode != ColorItem::kNoImage) {
        if (const nlohmann::json* image = readObject(value, "Image Reference"))
            readImageReference(item.imageReference, *image);
    }
    if (item.backgroundImageMode == ColorItem::kTwoImages) {
        if (const nlohmann::json* image = readObject(value, "Flashing Image Reference"))
            readImageReference(item.flashingImageReference, *image);
    }
    return error;
}

nlohmann::json writeColorItem(ColorItem& item) {
    nlohmann::json record;
    record["Logic Test"] = writeLogicTest(item.test);
    record["Flashing Color"] = writeColorList(item.colors);
    record["Background Image Mode"] = item.backgroundImageMode;
    record["Image Reference"] = writeImageReference(item.imageReference, false);
    if (item.backgroundImageMode == ColorItem::kTwoImages)
        record["Flashing Image Reference"] = writeImageReference(item.flashingImageReference, false);
    return record;
}

namespace {

void writeColorItemText(JsonTextWriter& writer, ColorItem& item) {
    writer.beginObject();
    writer.member("Background Image Mode", item.backgroundImageMode);
    writer.key("Flashing Color");
    writeColorListText(writer, item.colors);
    if (item.backgroundImageMode == ColorItem::kTwoImages) {
        writer.key("Flashing Image Reference");
        writeImageReferenceText(writer, item.flashingImageReference, false);
    }
    writer.key("Image Reference");
    writeImageReferenceText(writer, item.imageReference, false);
    writer.key("Logic Test");
    writeLogicTestText(writer, item.test);
    writer.endObject();
}

} // namespace

std::string readColorSet(KeyPadColorSet& set, const nlohmann::json& value) {
    set.reset();
    std::string error;
    readIndexedList<ColorItem>(value, "Color Set", set.items, error, readColorItem);
    return error;
}

nlohmann::json writeColorSet(KeyPadColorSet& set) {
    return writeIndexedList(set.items, writeColorItem);
}

void writeColorSetText(JsonTextWriter& writer, KeyPadColorSet& set) {
    writeIndexedListText(writer, set.items, writeColorItemText);
}
