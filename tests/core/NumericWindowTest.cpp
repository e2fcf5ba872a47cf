/*
 * Tests the floating window that shows the number being typed on the keypad. Its size comes from
 * pixel_multiplier in Miscellaneous.prf, and it appears only while there is text or an Out of
 * Limits notice. A click in its top-right corner pops it out of the simulator and back. Each test
 * first calls applyNumericWindowPlacement to create or re-place the window; text set or shown
 * before that drives no window. TearDown destroys the window and clears the notice, the text and
 * the settings, so no test sees another's window.
 */
#include "tests/ui/UiFixture.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/core/NumericEntry.h"
#include "plugin/core/NumericWindow.h"
#include "tests/model/DecimalCommaLocale.h"

#include <fstream>

namespace {

class NumericWindowTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        ResetSettings();
    }

    void TearDown() override {
        destroyNumericWindow();
        setNumericOutOfLimits(false);
        setNumericWindowText("");
        ResetSettings();
        UiFixture::TearDown();
    }

    // The temporary stream opens, truncates and writes the file, then closes it at the end of the
    // statement, so the next readPixelMultiplier sees the whole text.
    void writeMiscellaneous(const std::string& text) const {
        std::ofstream(host->root() + "Output/preferences/Miscellaneous.prf") << text;
    }

    XPLMWindowID window() const { return numericWindowId(); }
    bool visible() const { return host->window(window())->visible; }
    xpsim::Rect geometry() const { return geometryOf(window()); }
    int width() const { return geometry().right - geometry().left; }
};

TEST_F(NumericWindowTest, ThePixelMultiplierComesFromMiscellaneousPrf) {
    EXPECT_EQ(readPixelMultiplier(), 1.0f); // no file
    struct Case {
        std::string text;
        float multiplier;
    };
    // The name counts even after a path prefix, and only the first line naming it is read. A value
    // that is zero, negative, NaN, infinite or absent leaves the default 1.0, as does a name run
    // on into 3000 more characters.
    const Case cases[] = {
        {"P 1100\nui/pixel_multiplier 2.0\n", 2.0f},
        {"pixel_multiplier 1.5\r\npixel_multiplier 3.0\r\n", 1.5f}, // the first line decides
        {"pixel_multiplier 0\n", 1.0f},
        {"pixel_multiplier -2\n", 1.0f},
        {"pixel_multiplier nan\n", 1.0f},
        {"pixel_multiplier inf\n", 1.0f},
        {"pixel_multiplier\n", 1.0f},
        {"no such setting\n", 1.0f},
        {"pixel_multiplier" + std::string(3000, 'x') + " 2\n", 1.0f},
    };
    for (const Case& c : cases) {
        writeMiscellaneous(c.text);
        // Only the first 40 characters go into the message, so the long case does not flood the
        // output.
        EXPECT_EQ(readPixelMultiplier(), c.multiplier) << c.text.substr(0, 40);
    }
}

TEST_F(NumericWindowTest, AFractionalPixelMultiplierReadsTheSameUnderADecimalCommaLocale) {
    // The multiplier must read as 1.5 whichever decimal separator the process locale uses.
    DecimalCommaLocale comma;
    if (!comma.isActive())
        GTEST_SKIP() << "no locale with a decimal comma could be had";
    writeMiscellaneous("pixel_multiplier 1.5\n");
    EXPECT_EQ(readPixelMultiplier(), 1.5f);
}

TEST_F(NumericWindowTest, TheWindowIsWideByTheScaleAndTwiceThatAfterTheNextPlacement) {
    writeMiscellaneous("pixel_multiplier 2.0\n");
    // At a scale of 2.0, the first placement makes a hidden, self-decorated window 120 wide and 30
    // high, with its top-left at 50, 150.
    applyNumericWindowPlacement();
    ASSERT_NE(window(), nullptr);
    EXPECT_FALSE(visible());
    EXPECT_EQ(width(), 120);
    EXPECT_EQ(geometry().left, 50);
    EXPECT_EQ(geometry().top, 150);
    EXPECT_EQ(geometry().top - geometry().bottom, 30);
    EXPECT_EQ(host->window(window())->params.decorateAsFloatingWindow, xplm_WindowDecorationSelfDecorated);
    // Placing it again doubles the width to 240 without rewriting the prf.
    applyNumericWindowPlacement();
    EXPECT_EQ(width(), 240);
}

TEST_F(NumericWindowTest, TypingShowsTheWindowAndClearingHidesIt) {
    setNumericWindowText("7"); // no window yet: only stored
    EXPECT_STREQ(getNumericWindowText(), "7");
    applyNumericWindowPlacement();
    // Only a call made after the window exists shows it; the 7 stored earlier did not.
    setNumericWindowText("7");
    EXPECT_TRUE(visible());
    // Text is drawn on a frame, so a frame must run before the drawn text can be checked.
    host->runFrame();
    EXPECT_EQ(numericWindowDrawnText(), "7");
    setNumericWindowText("");
    EXPECT_FALSE(visible());
}

TEST_F(NumericWindowTest, OutOfLimitsShowsForThreeSecondsThenTheWindowEmptiesAndHides) {
    applyNumericWindowPlacement();
    setNumericWindowText("99");
    // With the flag set before the buffer empties, the notice, not the text, decides whether the
    // window shows.
    setNumericOutOfLimits(true);
    setNumericWindowText(""); // the rejected value left the buffer
    EXPECT_TRUE(visible());
    host->runFrame();
    EXPECT_EQ(numericWindowDrawnText(), "Out of Limits");
    // At 2.9 seconds the notice still shows. After 0.2 more, 3.1 in all, the three-second limit
    // has passed, and the window hides with its text emptied.
    host->runSeconds(2.9);
    EXPECT_TRUE(visible());
    EXPECT_EQ(numericWindowDrawnText(), "Out of Limits");
    host->runSeconds(0.2);
    EXPECT_FALSE(visible());
    EXPECT_STREQ(getNumericWindowText(), "");
}

TEST_F(NumericWindowTest, AClickInTheTopRightCornerPopsTheWindowOutAndBack) {
    applyNumericWindowPlacement();
    applyNumericWindowPlacement(); // 480 wide from now on
    setNumericWindowText("12");
    const xpsim::Rect before = geometry();
    // A down and an up 5 pixels inside the top-right corner make one click. Popped out, the window
    // keeps its 480 width and 30 height at 960..1440 by 570..540.
    host->mouseButton(before.right - 5, before.top - 5, xplm_MouseDown);
    host->mouseButton(before.right - 5, before.top - 5, xplm_MouseUp);
    EXPECT_EQ(host->window(window())->positioningMode, xplm_WindowPopOut);
    EXPECT_EQ((std::vector<int>{geometry().left, geometry().top, geometry().right, geometry().bottom}),
              (std::vector<int>{960, 570, 1440, 540}));
    // Clearing the text keeps a popped-out window.
    setNumericWindowText("");
    EXPECT_TRUE(visible());

    const xpsim::Rect out = geometry();
    // A second click in the popped-out window's corner puts it back in the simulator at exactly
    // its earlier geometry.
    host->mouseButton(out.right - 5, out.top - 5, xplm_MouseDown);
    host->mouseButton(out.right - 5, out.top - 5, xplm_MouseUp);
    EXPECT_EQ(host->window(window())->positioningMode, xplm_WindowPositionFree);
    EXPECT_EQ((std::vector<int>{geometry().left, geometry().top, geometry().right, geometry().bottom}),
              (std::vector<int>{before.left, before.top, before.right, before.bottom}));
    EXPECT_FALSE(visible()); // back in, with no text
}

TEST_F(NumericWindowTest, ADragStopsAtTheScreenEdgesAndBelowTheMenuBar) {
    applyNumericWindowPlacement();
    setNumericWindowText("3");
    const xpsim::Rect start = geometry();
    // The drag moves 300 pixels left of the press point, which would carry the left edge past 0;
    // the edge stops at 0 and the width is kept.
    host->mouseButton(start.left + 10, start.bottom + 10, xplm_MouseDown);
    host->mouseButton(start.left - 290, start.bottom + 10, xplm_MouseDrag);
    EXPECT_EQ(geometry().left, 0);
    EXPECT_EQ(geometry().right - geometry().left, start.right - start.left);
    // A drag 1990 pixels up stops with the top 30 below 1080, and the height is unchanged.
    host->mouseButton(start.left - 290, start.bottom + 2000, xplm_MouseDrag);
    EXPECT_EQ(geometry().top, 1080 - 30);
    EXPECT_EQ(geometry().top - geometry().bottom, 30);
    // Dragging does not pop the window out; after the release it is still free-positioned in the
    // simulator.
    host->mouseButton(start.left - 290, start.bottom + 2000, xplm_MouseUp);
    EXPECT_EQ(host->window(window())->positioningMode, xplm_WindowPositionFree);
}

TEST_F(NumericWindowTest, InVrTheTextIsStoredButTheWindowStaysHidden) {
    applyNumericWindowPlacement();
    // In VR, setting text still stores it but does not show the window.
    host->enterVr();
    setNumericWindowText("42");
    EXPECT_STREQ(getNumericWindowText(), "42");
    EXPECT_FALSE(visible());
}

TEST_F(NumericWindowTest, ThePlacementGoesIntoTheSettingsAndComesBack) {
    PluginSettings& settings = GlobalSettings();
    // A popped-out placement is applied at the saved OS position, 480 wide and 30 high from 300,
    // 900, and shows the window even without text.
    settings.windowPoppedOut = true;
    settings.windowOutLeft = 300;
    settings.windowOutTop = 900;
    applyNumericWindowPlacement();
    EXPECT_TRUE(visible());
    EXPECT_EQ(host->window(window())->positioningMode, xplm_WindowPopOut);
    const xpsim::Rect os = host->window(window())->osGeometry;
    EXPECT_EQ((std::vector<int>{os.left, os.top, os.right, os.bottom}),
              (std::vector<int>{300, 900, 780, 870}));

    XPLMSetWindowGeometryOS(window(), 100, 800, 580, 770);
    // Saving reads the window's current OS geometry back and keeps only its left and top.
    saveNumericWindowPlacement();
    EXPECT_EQ(settings.windowOutLeft, 100);
    EXPECT_EQ(settings.windowOutTop, 800);

    settings.windowPoppedOut = false;
    settings.windowLeft = 20;
    settings.windowTop = 400;
    // Without pop-out, the saved left and top place the window inside the simulator, 480 by 30 and
    // hidden.
    applyNumericWindowPlacement();
    EXPECT_FALSE(visible());
    EXPECT_EQ((std::vector<int>{geometry().left, geometry().top, geometry().right, geometry().bottom}),
              (std::vector<int>{20, 400, 500, 370}));
    XPLMSetWindowGeometry(window(), 30, 500, 510, 470);
    saveNumericWindowPlacement();
    EXPECT_FALSE(settings.windowPoppedOut);
    EXPECT_EQ(settings.windowLeft, 30);
    EXPECT_EQ(settings.windowTop, 500);
}

TEST_F(NumericWindowTest, OnceCreatedItShowsWhatTheNumericEntryTypes) {
    showNumericText("5"); // no window yet: nothing shows it
    EXPECT_STREQ(getNumericWindowText(), "");
    applyNumericWindowPlacement();
    showNumericText("5");
    EXPECT_STREQ(getNumericWindowText(), "5");
    EXPECT_TRUE(visible());
    // The notice goes through the same window as the text and shows on the next frame.
    showNumericOutOfLimits();
    host->runFrame();
    EXPECT_EQ(numericWindowDrawnText(), "Out of Limits");
    destroyNumericWindow();
    // Once the window is destroyed, shown text no longer reaches the stored text, which keeps 5.
    showNumericText("6");
    EXPECT_STREQ(getNumericWindowText(), "5");
}

} // namespace
