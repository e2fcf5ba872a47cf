// What a virtual keypad draws, read from its pixels: key colours, LED colours and intensity,
// labels in several fonts, a bar graph and a background image.
#include "VirtualKeypadFixture.h"

#include "XPLMDataAccess.h"
#include "plugin/config/ImageStore.h"
#include "plugin/devices/virtual/VirtualKeypadServices.h"
#include "xpsim/Image.h"

#include <cstdint>
#include <set>
#include <string>

namespace {

// The heading dataref feeds the bar graph of key 6.
const char* const kDrawingHeading = "sim/cockpit2/autopilot/heading_dial_deg_mag_pilot";

// The fixture's drawing() hook answers true here, and the pixel reads below rely on windows that
// were drawn.
class VirtualKeypadDrawing : public VirtualKeypadFixture {
  protected:
    bool drawing() const override { return true; }

    // The window's pixel at a point of a key (fractions of its side), as 0xRRGGBB.
    uint32_t keyPixel(int number, int key, float across = 0.5f, float down = 0.5f) const {
        // Takes a fresh picture of the window on each call, so every sample shows the latest
        // frame.
        return pixelOfKey(host->windowImage(keypad(number)->WindowId()), number, key, across, down);
    }

    // The colours found in a key's square, every fourth pixel, of one picture of the window.
    std::set<uint32_t> keyColours(int number, int key) const {
        // One picture serves all samples, so they all come from the same frame.
        const xpsim::Image image = host->windowImage(keypad(number)->WindowId());
        std::set<uint32_t> colours;
        // The samples stay between 10% and 90% of the side, inside the key's square and off its
        // edges.
        for (float across = 0.1f; across < 0.9f; across += 0.02f) {
            for (float down = 0.1f; down < 0.9f; down += 0.02f) {
                colours.insert(pixelOfKey(image, number, key, across, down));
            }
        }
        return colours;
    }

    uint32_t pixelOfKey(const xpsim::Image& image, int number, int key, float across, float down) const {
        const VirtualDeviceWidget::KeySquare square = keypad(number)->getKeySquare(key);
        // The picture has more rows than the window's content height (top - bottom). The
        // difference is the title bar, and it is added to each key's y.
        const int titleBar = image.height - (host->window(keypad(number)->WindowId())->geometry.top -
                                             host->window(keypad(number)->WindowId())->geometry.bottom);
        const int x = static_cast<int>(square.left + square.side * across);
        const int y = titleBar + static_cast<int>(square.top + square.side * down);
        // Dropping the lowest byte of the packed pixel leaves the 0xRRGGBB form that the
        // expectations use.
        return image.pixel(x, y) >> 8;
    }

    // Each LED test compares with "1" or "0", so that LED is lit or dark for the whole run. The
    // key is also marked defined.
    static void setLeds(KeyPadKey& key, bool blueOn, bool blueBlink, bool redOn) {
        key.ledTests[KeyPadKey::kBlueOn] = LogicTest(LogicTest::kEqual, blueOn ? "1" : "0");
        key.ledTests[KeyPadKey::kBlueBlink] = LogicTest(LogicTest::kEqual, blueBlink ? "1" : "0");
        key.ledTests[KeyPadKey::kRedOn] = LogicTest(LogicTest::kEqual, redOn ? "1" : "0");
        key.defined = true;
    }

    static ColorItem colourItem(int red, int green, int blue) {
        ColorItem item;
        item.test = LogicTest(LogicTest::kAlwaysTrue, "");
        item.colors.push_back(RgbColor(red, green, blue));
        return item;
    }

    // Builds a line of one text segment in the given font index.
    static LabelLine textLine(const std::string& text, int fontIndex) {
        LabelLine line;
        line.segments.emplace_back();
        line.segments.back().setText(text);
        line.segments.back().fontIndex = fontIndex;
        return line;
    }

    // A failed save fails the test with the error text, but the path is still returned.
    std::string savedPicture() {
        const std::string path = host->root() + "keypad.png";
        std::string error;
        EXPECT_TRUE(host->saveWindowScreenshot(keypad(0)->WindowId(), path, error)) << error;
        return path;
    }
};

TEST_F(VirtualKeypadDrawing, KeysShowTheirColoursLedsLabelsBarsAndImages) {
    configuration().unit(0).Name = "Main";
    addLayout("Alpha", 3, 4);
    key(0, 0, 0).keyColors.addItem(colourItem(0, 192, 0));
    key(0, 0, 0).defined = true;
    // Key 2 gets a blue LED, key 3 blue and red, key 4 a blinking blue, and key 8 red. Key 1 has
    // none.
    setLeds(key(0, 0, 2), true, false, false);
    setLeds(key(0, 0, 3), true, false, true);
    setLeds(key(0, 0, 4), false, true, false);
    setLeds(key(0, 0, 8), false, false, true);

    ConditionalLinesItem label;
    label.test = LogicTest(LogicTest::kAlwaysTrue, "");
    label.lines.push_back(textLine("HDG", 4));  // Roboto Bold 30
    label.lines.push_back(textLine("hold", 8)); // Roboto Regular 15
    key(0, 0, 5).conditionalLabels.items.push_back(label);
    key(0, 0, 5).fontColors.addItem(colourItem(255, 255, 0));
    key(0, 0, 5).defined = true;

    ConditionalLinesItem bar;
    bar.test = LogicTest(LogicTest::kAlwaysTrue, "");
    // This bar line's text has font index -1 and only carries the bar.
    bar.lines.push_back(textLine("x", -1));
    bar.lines[0].useBargraph = true;
    bar.lines[0].bargraph.color = RgbColor(255, 128, 0);
    // An empty string from bindByName means the binding succeeded.
    ASSERT_EQ(bar.lines[0].bargraph.dataref.bindByName(kDrawingHeading), "");
    // A value of -250 has a magnitude above 100, so the bar is full.
    XPLMSetDataf(XPLMFindDataRef(kDrawingHeading), -250.0f);
    key(0, 0, 6).conditionalLabels.items.push_back(bar);
    key(0, 0, 6).defined = true;

    // The picture is 16 x 16, opaque, and coloured 40, 200, 220, which is 0x28C8DC.
    xpsim::Image picture;
    picture.width = 16;
    picture.height = 16;
    picture.rgba.assign(16 * 16 * 4, 0);
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = 40;
        picture.rgba[i + 1] = 200;
        picture.rgba[i + 2] = 220;
        picture.rgba[i + 3] = 255;
    }
    std::string error;
    ASSERT_TRUE(xpsim::savePng(picture, host->root() + "cyan.png", error)) << error;
    ColorItem imageItem;
    imageItem.test = LogicTest(LogicTest::kAlwaysTrue, "");
    imageItem.backgroundImageMode = ColorItem::kOneImage;
    ASSERT_TRUE(readImageFile(imageItem.imageReference, host->root() + "cyan.png", true));
    ASSERT_NE(imageItem.imageReference.textureId, 0);
    key(0, 0, 7).keyColors.addItem(imageItem);
    key(0, 0, 7).defined = true;

    refreshKeyLeds(true);
    openKeypads(false);
    host->runFrames(2);
    const std::string path = savedPicture();

    // Samples are taken near the upper-left corner of each key.
    EXPECT_EQ(keyPixel(0, 0, 0.1f, 0.1f), 0x00C000U) << "Key Colors";
    EXPECT_EQ(keyPixel(0, 1, 0.1f, 0.1f), 0x7D7D7DU) << "no LED: grey 125";
    EXPECT_EQ(keyPixel(0, 2, 0.1f, 0.1f), 0x0000FFU) << "blue LED";
    EXPECT_EQ(keyPixel(0, 3, 0.1f, 0.1f), 0xFF00FFU) << "red and blue LEDs";
    EXPECT_EQ(keyPixel(0, 8, 0.1f, 0.1f), 0xFF0000U) << "red LED";
    const std::set<uint32_t> label5 = keyColours(0, 5);
    EXPECT_EQ(label5.count(0xFFFF00U), 1U) << "the label is drawn in its Font Colors colour";
    EXPECT_EQ(keyPixel(0, 6, 0.05f, 0.5f), 0xFF8000U) << "a bar of -250 fills the key";
    EXPECT_EQ(keyPixel(0, 7, 0.5f, 0.5f), 0x28C8DCU) << "the background image";

    // The blinking blue LED alternates with grey as the blink phase turns.
    std::set<uint32_t> blinking;
    // Up to 2000 frames are run in steps of 25, stopping once both blink colours are seen.
    for (int frame = 0; frame < 2000 && blinking.size() < 2; frame += 25) {
        host->runFrames(25);
        blinking.insert(keyPixel(0, 4, 0.1f, 0.1f));
    }
    EXPECT_EQ(blinking, (std::set<uint32_t>{0x0000FFU, 0x7D7D7DU}));
}

TEST_F(VirtualKeypadDrawing, LedIntensityHalvesKeyColoursButNotHiddenUndefinedKeys) {
    configuration().unit(0).Name = "Main";
    addLayout("Alpha", 3, 4);
    key(0, 0, 0).keyColors.addItem(colourItem(200, 100, 50));
    key(0, 0, 0).defined = true;
    VirtualDeviceSettings& record = GlobalSettings().virtualDevices[0];
    record.saved = true;
    record.ledIntensity = 128;
    record.fontIntensity = 255;
    record.fontIndex = 1;
    record.dontShowUndefinedKeys = true;
    openKeypads(false);
    host->runFrames(2);
    // 200, 100, 50 times 128 / 255 is 100.4, 50.2 and 25.1, truncated to 0x64, 0x32 and 0x19.
    EXPECT_EQ(keyPixel(0, 0, 0.1f, 0.1f), 0x643219U) << "200, 100, 50 at 128 / 255, truncated";
    // Key 1 is undefined and dontShowUndefinedKeys is set, so it shows 20, 20, 20.
    EXPECT_EQ(keyPixel(0, 1, 0.1f, 0.1f), 0x141414U) << "an undefined key blends into the background";
}

} // namespace
