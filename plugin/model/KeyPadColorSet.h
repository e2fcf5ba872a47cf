#pragma once
#include "plugin/model/ConditionsBase.h"
#include "plugin/model/ImageReference.h"
#include "plugin/model/LogicTest.h"
#include "plugin/model/RgbColor.h"

#include <map>
#include <string>

class NewDataRef;

// One alternative of a colour set: a colour (or two alternating with the blink phase) and, for
// key backgrounds, an image (or two alternating).
struct ColorItem {
    enum ImageMode { kNoImage = 0, kOneImage = 1, kTwoImages = 2 };

    void reset() { *this = ColorItem(); }

    LogicTest test;
    ColorList colors;
    int backgroundImageMode = kNoImage;
    ImageReference imageReference;
    ImageReference flashingImageReference;
};

// A key's Key Colors (a background set, default "000000") or Font Colors (default "FFFFFF").
class KeyPadColorSet : public ConditionalSet<ColorItem> {
  public:
    KeyPadColorSet() = default;
    KeyPadColorSet(bool isBackground, const std::string& defaultColorText)
        : backgroundSet(isBackground), defaultColor(defaultColorText) {}

    std::string getAddLabel() const override { return backgroundSet ? "Add Background" : "Add Color"; }
    // A new item, selected: Always True in an empty set, else Equal "1"; one colour, the set's
    // default colour; no image.
    void addPendingItem() override;

    // Items gone, selection 0, no pending add, default colour "000000"; the background flag stays.
    void reset();
    void setDefaultColor(const std::string& text) { defaultColor = text; }
    const std::string& getDefaultColor() const { return defaultColor; }
    void addItem(const ColorItem& item) { items.push_back(item); }

    // The colour of the first item that applies (the dataref is unbound, its Compare Value is
    // empty, or its test passes): no colour gives black, two alternate with the blink phase.
    // False, outputs untouched, when none applies. Outputs are clamped to 0..255.
    bool getColor(NewDataRef* dataref, int& red, int& green, int& blue, bool blinkPhase);
    // All colours of the first item whose Compare Value is empty or whose test passes; empty
    // when none does.
    void getColors(NewDataRef* dataref, ColorList& colors);
    // The image of the first item with an image whose test passes, by the LED blink phase the
    // caller gives. False when none does, and then the output's texture number is 0.
    bool getBackgroundImage(NewDataRef* dataref, ImageReference& image, bool blinkPhase);
    // The same image in place, without copying it; null when none applies.
    const ImageReference* findBackgroundImage(NewDataRef* dataref, bool blinkPhase);

    // Binds the items' image references to the image store after a load; one error line per
    // reference not found.
    std::string resolveImageReferences();
    // Adds the cached image of every reference the items use to the map, under its UUID.
    void collectImageReferences(std::map<std::string, ImageReference>& images) const;

    bool backgroundSet = false;

  private:
    std::string defaultColor = "000000";
};
