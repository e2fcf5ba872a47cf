#pragma once
#include "plugin/model/ImageReference.h"
#include "plugin/model/KeyPadColorSet.h"
#include "plugin/model/RgbColor.h"

#include <nlohmann/json.hpp>

#include <string>

class JsonTextWriter;

// What a key shows besides its label: colours, colour lists, images and the conditional colour
// sets ("Key Colors", "Font Colors").

// {"Red", "Green", "Blue"}, unsigned; any value kept. Reports nothing.
std::string readRgbColor(RgbColor& color, const nlohmann::json& value);
nlohmann::json writeRgbColor(const RgbColor& color);
void writeRgbColorText(JsonTextWriter& writer, const RgbColor& color);

// One colour, or two that alternate with the blink phase ("Flashing Color", "Over-Ride Color").
std::string readColorList(const nlohmann::json& value, ColorList& colors);
nlohmann::json writeColorList(const ColorList& colors);
void writeColorListText(JsonTextWriter& writer, const ColorList& colors);

// {"UUID", "Name", "Path"} and, only in a configuration's image list, "Base64". The reader
// clears the numbers and the UUID and keeps the other texts; it reports nothing.
std::string readImageReference(ImageReference& image, const nlohmann::json& value);
nlohmann::json writeImageReference(const ImageReference& image, bool withBase64);
void writeImageReferenceText(JsonTextWriter& writer, const ImageReference& image, bool withBase64);

std::string readColorItem(ColorItem& item, const nlohmann::json& value);
nlohmann::json writeColorItem(ColorItem& item);

// Resets the set (its default colour back to "000000") and reads its items.
std::string readColorSet(KeyPadColorSet& set, const nlohmann::json& value);
nlohmann::json writeColorSet(KeyPadColorSet& set);
// The same set straight as text (the items are written as writeColorItem has them).
void writeColorSetText(JsonTextWriter& writer, KeyPadColorSet& set);
