// The virtual keypad's pure rules: key and text colours, bars, key size and click areas, value
// drags, paste offsets, the rebuild cadence and the checks of layout values.
#include "plugin/devices/virtual/VirtualKeyLook.h"
#include "plugin/devices/virtual/VirtualKeyDrag.h"
#include "plugin/devices/virtual/VirtualKeyPaste.h"
#include "plugin/devices/virtual/VirtualLayoutChecks.h"
#include "plugin/devices/virtual/VirtualRebuildCadence.h"
#include "tests/model/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Blue and red LED states map to key colours: both 0 give grey 125, blue 1 gives blue in either
// blink phase, blue 2 gives blue only while blinkOn is true, and blue 2 with red 1 gives magenta
// on and red off.
TEST(VirtualKeyLook, LedStatesGiveTheKeyColour) {
    const struct {
        int blue;
        int red;
        bool blinkOn;
        KeyRgb color;
    } cases[] = {
        {0, 0, true, {125, 125, 125}},  {1, 0, false, {0, 0, 255}}, {2, 0, true, {0, 0, 255}},
        {2, 0, false, {125, 125, 125}}, {0, 1, false, {255, 0, 0}}, {2, 1, true, {255, 0, 255}},
        {2, 1, false, {255, 0, 0}},     {1, 2, false, {0, 0, 255}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ledKeyColor(c.blue, c.red, c.blinkOn), c.color)
            << c.blue << " " << c.red << " " << c.blinkOn;
    }
}

// No colour gives white and one colour is used as it is. With two colours, the flag picks the
// first when true and the second when false, and table[1] keeps the second. Three colours stay on
// the first. Each component is clamped to 0..255, so 300, -4, 7 becomes 255, 0, 7.
TEST(VirtualKeyLook, FontColoursAlternateOnlyWithTwoColours) {
    const RgbColor red(255, 0, 0);
    const RgbColor green(0, 255, 0);
    const RgbColor blue(0, 0, 255);
    EXPECT_EQ(chooseFontColor({}, true).color, (KeyRgb{255, 255, 255}));
    EXPECT_EQ(chooseFontColor({red}, false).color, (KeyRgb{255, 0, 0}));
    EXPECT_EQ(chooseFontColor({red, green}, true).color, (KeyRgb{255, 0, 0}));
    EXPECT_EQ(chooseFontColor({red, green}, false).color, (KeyRgb{0, 255, 0}));
    EXPECT_EQ(chooseFontColor({red, green}, false).table[1], (KeyRgb{0, 255, 0}));
    EXPECT_EQ(chooseFontColor({red, green, blue}, false).color, (KeyRgb{255, 0, 0}));
    EXPECT_EQ(chooseFontColor({RgbColor(300, -4, 7)}, false).color, (KeyRgb{255, 0, 7})) << "clamped";
}

// scaledColor multiplies by intensity / 255 and truncates, so 125 * 128 / 255 = 62.7 gives 62.
// hoveredColor takes 50 off each component with both flags false and 75 with only the first flag
// set, never going below 0. With both flags set it leaves the colour alone.
TEST(VirtualKeyLook, IntensityAndHoverDarkenTheKey) {
    EXPECT_EQ(scaledColor({255, 125, 1}, 128), (KeyRgb{128, 62, 0}));
    EXPECT_EQ(scaledColor({255, 125, 1}, 255), (KeyRgb{255, 125, 1}));
    EXPECT_EQ(hoveredColor({100, 60, 0}, false, false), (KeyRgb{50, 10, 0}));
    EXPECT_EQ(hoveredColor({100, 60, 0}, true, false), (KeyRgb{25, 0, 0}));
    EXPECT_EQ(hoveredColor({100, 60, 0}, true, true), (KeyRgb{100, 60, 0}));
}

// The percent is the magnitude capped at 100. INT_MIN is listed because its magnitude does not fit
// in an int, yet it must still give 100.
TEST(VirtualKeyLook, BarGraphsUseTheValuesMagnitudeUpToAHundred) {
    const std::vector<std::pair<int, int>> cases = {{0, 0},         {37, 37},       {-150, 100}, {100, 100},
                                                    {INT_MIN, 100}, {INT_MAX, 100}, {-1, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(barGraphPercent(c.first), c.second) << c.first;
    }
}

// At 780 x 630 the width bounds the side: (780 - 104 - 2) / 10 = 67.4. At 330 high the height
// does: (330 - 44 - 35) / 8 = 31.375. Click areas are numbered 0 upper left, 1 upper right, 2
// lower left and 3 lower right. So a click at 120, 70 in a key at left 100 is 20 across and 70
// down, which is area 2.
TEST(VirtualKeyLook, KeysAreTheLargestSquaresThatFitAndClicksFindTheirQuarter) {
    EXPECT_FLOAT_EQ(keySide(780.0f, 630.0f, 8, 10, 8.0f, 4.0f, 27.0f), (780.0f - 13 * 8.0f - 2.0f) / 10.0f);
    EXPECT_FLOAT_EQ(keySide(780.0f, 330.0f, 8, 10, 8.0f, 4.0f, 27.0f), (330.0f - 11 * 4.0f - 35.0f) / 8.0f);
    EXPECT_GE(keySide(780.0f, 630.0f, 0, 0, 8.0f, 4.0f, 27.0f), 1.0f) << "an empty grid divides by nothing";
    EXPECT_EQ(keyClickArea(80.0f, 80.0f, 0.0f, 0.0f, 100.0f), 3);
    EXPECT_EQ(keyClickArea(50.0f, 50.0f, 0.0f, 0.0f, 100.0f), 0) << "the middle counts as upper left";
    EXPECT_EQ(keyClickArea(120.0f, 70.0f, 100.0f, 0.0f, 100.0f), 2);
}

// Mode 15 adds the X drag times the factor, and mode 16 subtracts the Y drag (10 - 5 = 5). Modes
// 17 and 18 wrap into Min..Max, so 350 + 20 gives 10. Modes 15 and 16 stop at the limit, so 370 is
// held at 360. Empty limit texts set no limit.
TEST(VirtualKeyLook, DragsStepFromTheStartValueAndWrapOrStopAtTheLimits) {
    const struct {
        int mode;
        float start;
        float dragX;
        float dragY;
        const char* min;
        const char* max;
        float expected;
    } cases[] = {
        {15, 10.0f, 5.0f, 0.0f, "", "", 15.0f},       {16, 10.0f, 0.0f, 5.0f, "", "", 5.0f},
        {17, 350.0f, 20.0f, 0.0f, "0", "360", 10.0f}, {17, 5.0f, -15.0f, 0.0f, "0", "360", 350.0f},
        {18, 10.0f, 0.0f, 20.0f, "0", "360", 350.0f}, {15, 350.0f, 20.0f, 0.0f, "0", "360", 360.0f},
        {16, 5.0f, 0.0f, 10.0f, "0", "360", 0.0f},    {17, 0.0f, 100000.0f, 0.0f, "0", "360", 64000.0f},
    };
    for (const auto& c : cases) {
        KeyDragInput drag;
        drag.mode = c.mode;
        drag.startValue = c.start;
        drag.dragX = c.dragX;
        drag.dragY = c.dragY;
        drag.factor = 1.0f;
        drag.minText = c.min;
        drag.maxText = c.max;
        EXPECT_FLOAT_EQ(draggedValue(drag), c.expected) << c.mode << " from " << c.start;
    }
}

// The limits must be read as 0.25 and 0.75 under a decimal-comma locale. 0.5 + 5 * 0.1 = 1.0 is
// held at 0.75, and 0.5 - 0.5 = 0 is held at 0.25.
TEST(VirtualKeyLook, DragLimitsReadADecimalPointUnderADecimalCommaLocale) {
    DecimalCommaLocale comma;
    if (!comma.isActive())
        GTEST_SKIP() << "no locale with a decimal comma could be had";
    KeyDragInput drag;
    drag.mode = 15;
    drag.startValue = 0.5f;
    drag.factor = 0.1f;
    drag.minText = "0.25";
    drag.maxText = "0.75";
    drag.dragX = 5.0f;
    EXPECT_FLOAT_EQ(draggedValue(drag), 0.75f);
    drag.dragX = -5.0f;
    EXPECT_FLOAT_EQ(draggedValue(drag), 0.25f);
}

// Keys run down the columns. In an 8-row grid, key 3 is row 3 of column 0 and key 12 is row 4 of
// column 1. Moving key 3 onto key 0 shifts everything up three rows, so key 12 ends at row 1 of
// column 1, index 9. In the 2-row grid, key 12 lands at column 1, row 2, counted as 1 * 2 + 2 = 4.
TEST(VirtualKeyLook, PastedBlocksKeepTheirShapeInTheTargetGrid) {
    const PasteShift shift = pasteShift(0, 8, 3, 8); // keys 3 and 12 of an 8-row grid onto key 0
    EXPECT_EQ(pastedKeyIndex(shift, 3, 8, 8), 0);
    EXPECT_EQ(pastedKeyIndex(shift, 12, 8, 8), 9);
    const PasteShift twoRows = pasteShift(1, 2, 3, 8); // onto key 1 of a 2-row grid
    EXPECT_EQ(pastedKeyIndex(twoRows, 3, 8, 2), 1);
    EXPECT_EQ(pastedKeyIndex(twoRows, 12, 8, 2), 4) << "one row further down lands in the next column";
    const PasteShift up = pasteShift(0, 8, 12, 8);
    // Shifting onto key 255 (row 7 of column 31) would put key 12 at 32 * 8 + 8 = 264.
    EXPECT_EQ(pastedKeyIndex(up, 3, 8, 8), -1) << "a negative index is skipped";
    EXPECT_EQ(pastedKeyIndex(pasteShift(255, 8, 3, 8), 12, 8, 8), -1) << "past key 255 is skipped";
}

// At rate 4, the first call and the sixth rebuild. Every held frame rebuilds, and so does the
// first frame after release.
TEST(VirtualKeyLook, RebuildsEveryFewFramesAndWhileTheMouseIsHeld) {
    const struct {
        int rate;
        std::vector<bool> held;
        std::vector<bool> rebuilt;
    } cases[] = {
        {0, {false, false, false}, {true, true, true}},
        {4,
         {false, false, false, false, false, false, false},
         {true, false, false, false, false, true, false}},
        {4, {false, true, true, false, false}, {true, true, true, true, false}},
    };
    for (const auto& c : cases) {
        VirtualRebuildCadence cadence;
        std::vector<bool> rebuilt;
        for (bool held : c.held) {
            rebuilt.push_back(cadence.next(held, c.rate));
        }
        EXPECT_EQ(rebuilt, c.rebuilt) << "rate " << c.rate;
    }
}

// Packing rows * 1000 + columns lets one message show both values. A 17 x 16 grid comes back as 8
// x 10, its columns too, while 16 x 16 and 1 x 256 are kept.
TEST(VirtualKeyLook, LayoutValuesOutsideTheirRangesTakeTheirDefaults) {
    const struct {
        int rows;
        int columns;
        int expectedRows;
        int expectedColumns;
    } grids[] = {{3, 4, 3, 4},   {16, 16, 16, 16}, {0, 10, 8, 10},
                 {8, -1, 8, 10}, {17, 16, 8, 10},  {1, 256, 1, 256}};
    for (const auto& g : grids) {
        VirtualDeviceLayout layout;
        layout.rows = g.rows;
        layout.columns = g.columns;
        const VirtualDeviceLayout checked = checkedLayout(layout);
        EXPECT_EQ(checked.rows * 1000 + checked.columns, g.expectedRows * 1000 + g.expectedColumns)
            << g.rows << " x " << g.columns;
    }
    VirtualDeviceLayout layout;
    layout.font = 49;
    layout.fontScale = 0.0f;
    layout.deviceType = 4;
    const VirtualDeviceLayout checked = checkedLayout(layout);
    EXPECT_EQ(checked.font, 1);
    EXPECT_FLOAT_EQ(checked.fontScale, 1.0f);
    EXPECT_EQ(checked.deviceType, 0);

    // kXK128 sets 8 rows of 16 columns, which reads as 816.
    int rows = 3;
    int columns = 3;
    applyDeviceTypeGrid(VirtualDeviceLayout::kXK128, rows, columns);
    EXPECT_EQ(rows * 100 + columns, 816);
    applyDeviceTypeGrid(VirtualDeviceLayout::kCustom, rows, columns);
    EXPECT_EQ(rows * 100 + columns, 816) << "Custom keeps the grid";

    // A saved grid of 20 x 20 comes back with rows 0. A font index of 60 becomes 1 and a unit of 9
    // becomes 0.
    VirtualDeviceSettings record;
    record.rows = 20;
    record.columns = 20;
    record.fontIndex = 60;
    record.unit = 9;
    const VirtualDeviceSettings settings = checkedSettings(record, 0);
    EXPECT_EQ(settings.rows, 0) << "a saved grid of more than 256 keys is ignored";
    EXPECT_EQ(settings.fontIndex, 1);
    EXPECT_EQ(settings.unit, 0);
}

} // namespace
