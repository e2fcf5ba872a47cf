#include "UiFixture.h"
#include "WindowDriver.h"

#include <algorithm>

namespace {

constexpr const char* kConfigurationErrors = "Error(s) in the Tovenal configuration files";

int okCalls = 0;
void countOk() {
    ++okCalls;
}

class ReportWindows : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        okCalls = 0;
    }

    void captureLines(const std::vector<std::string>& lines) {
        setLogCapture(1);
        for (const std::string& line : lines) {
            logText(line);
        }
        showCapturedLog(kConfigurationErrors);
        setLogCapture(0);
    }

    // The size a text takes in a message box's font.
    ImVec2 textSize(XPLMWindowID box, const std::string& text) {
        return WindowDriver(*host, box).inContext([&] { return ImGui::CalcTextSize(text.c_str()); });
    }
};

TEST_F(ReportWindows, TheLogWindowOpensOnceCentredAndGoesOnOk) {
    captureLines({"[ERROR] Missing Negate Property", "[WARNING] 100%s sure"});
    XPLMWindowID window = windowTitled(kConfigurationErrors);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(isLogWindowOpen());
    EXPECT_TRUE(host->window(window)->visible);
    const xpsim::Rect g = geometryOf(window);
    EXPECT_EQ((std::vector<int>{g.left, g.top, g.right, g.bottom}), (std::vector<int>{560, 790, 1360, 290}));

    showCapturedLog(kConfigurationErrors);
    EXPECT_EQ(ImgWindow::LiveWindowCount(), 1u);

    host->runFrame();
    WindowDriver log(*host, window);
    const float ok = log.locate(kConfigurationErrors, "Ok", 405.0f); // its left edge is at half the width
    ASSERT_GT(ok, 0.0f);
    log.click(405.0f, ok);
    host->runFrames(2);
    EXPECT_FALSE(isLogWindowOpen());
    host->runFrame();
    EXPECT_EQ(host->findWindow(kConfigurationErrors), nullptr);
    EXPECT_EQ(ImgWindow::LiveWindowCount(), 0u);
}

TEST_F(ReportWindows, ClosingTheLogWindowKeepsTheLinesForItsNextShowing) {
    captureLines({"[ERROR] one"});
    XPLMWindowID window = windowTitled(kConfigurationErrors);
    host->runFrame();
    host->closeWindow(window);
    host->runFrame(); // the flight loop sees it hidden
    EXPECT_FALSE(isLogWindowOpen());
    EXPECT_NE(host->findWindow(kConfigurationErrors), nullptr); // deleted one frame later
    host->runFrame();
    EXPECT_EQ(host->findWindow(kConfigurationErrors), nullptr);
    EXPECT_EQ(getCapturedLogLines().size(), 1u);
    showCapturedLog(kConfigurationErrors);
    EXPECT_NE(host->findWindow(kConfigurationErrors), nullptr);
}

TEST_F(ReportWindows, NothingCapturedOpensNoLogWindow) {
    setLogCapture(1);
    logText("a line that reports nothing");
    showCapturedLog(kConfigurationErrors);
    EXPECT_EQ(ImgWindow::LiveWindowCount(), 0u);
}

TEST_F(ReportWindows, BoxesQueuedInOneFrameAllOpenInTheNext) {
    queueMessageBox("Warning", "first");
    queueMessageBox("Warning", "second");
    showMessageBox("Error", "Unable to find %s", "it");
    EXPECT_EQ(ImgWindow::LiveWindowCount(), 0u);
    host->runFrame();
    EXPECT_EQ(ImgWindow::LiveWindowCount(), 3u);
    for (XPLMWindowID window : host->windows()) {
        EXPECT_TRUE(host->window(window)->visible);
    }
}

TEST_F(ReportWindows, ABoxFitsItsTextAroundItsCentre) {
    for (const std::string& text :
         {std::string("A short text on one line"), std::string("50%s off the list price"),
          std::string(2000, 'W'), std::string("The first of many lines\n") + std::string(60, '\n') + "end"}) {
        queueMessageBox("Warning", text);
        host->runFrame(); // opened and drawn once: fitted
        XPLMWindowID box = windowTitled("Warning");
        ASSERT_NE(box, nullptr);
        const ImVec2 size = textSize(box, text);
        const int width = static_cast<int>(std::min(size.x, 900.0f)) + 30;
        const int height = static_cast<int>(std::min(size.y, 500.0f)) + 100;
        const xpsim::Rect g = geometryOf(box);
        EXPECT_EQ(g.right - g.left, width / 2 * 2) << text.substr(0, 20);
        EXPECT_EQ(g.top - g.bottom, height / 2 * 2) << text.substr(0, 20);
        // The 100 x 100 box was centred on the screen at (960, 540).
        EXPECT_EQ(g.left, 960 - width / 2);
        EXPECT_EQ(g.top, 540 + height / 2);
        ImgWindow::DestroyAllWindows();
    }
    queueMessageBox("Warning", std::string(2000, 'W'));
    host->runFrame();
    const xpsim::Rect wide = geometryOf(windowTitled("Warning"));
    EXPECT_EQ(wide.right - wide.left, 930);
}

TEST_F(ReportWindows, ABoxOpenedInVrKeepsItsFittedSizeWhenVrEnds) {
    const std::string text = "The keypad configuration X-Keys_Demo.json\n\nhad unsaved changes.";
    host->enterVr();
    queueMessageBox("Warning", text);
    host->runFrames(2); // opened, then fitted
    XPLMWindowID box = windowTitled("Warning");
    ASSERT_NE(box, nullptr);
    const ImVec2 size = textSize(box, text);
    const int width = static_cast<int>(size.x) + 30;
    const int height = static_cast<int>(size.y) + 100;
    EXPECT_EQ(host->window(box)->vrWidth, width / 2 * 2);

    host->exitVr();
    host->runFrames(2);
    const xpsim::Rect g = geometryOf(box);
    EXPECT_EQ((std::vector<int>{g.left, g.top, g.right - g.left, g.top - g.bottom}),
              (std::vector<int>{960 - width / 2, 540 + height / 2, width / 2 * 2, height / 2 * 2}));
    WindowDriver driver(*host, box);
    EXPECT_GT(driver.locate("Warning", "Ok", static_cast<float>(width / 2 + 5)), 0.0f)
        << "the Ok button shows";
}

TEST_F(ReportWindows, ABoxIsNeverNarrowerThanItsButtons) {
    queueMessageBoxWithCallback("Question", "Hi", countOk);
    host->runFrame();
    const xpsim::Rect g = geometryOf(windowTitled("Question"));
    EXPECT_GE(g.right - g.left, 2 * (75 + 8)); // "Cancel" starts 75 left of the centre, inside the padding
}

TEST_F(ReportWindows, OkCallsTheCallbackOnceAndCancelNever) {
    queueMessageBoxWithCallback("Question", "Reload?", countOk);
    host->runFrames(2);
    XPLMWindowID box = windowTitled("Question");
    const xpsim::Rect g = geometryOf(box);
    const float centre = static_cast<float>((g.right - g.left) / 2);
    WindowDriver driver(*host, box);
    const float cancel = driver.locate("Question", "Cancel", centre - 70.0f); // starts 75 left of the centre
    ASSERT_GT(cancel, 0.0f);
    float okX = centre;
    while (okX < g.right - g.left && driver.locate("Question", "Ok", okX) < 0.0f) {
        okX += 10.0f;
    }
    driver.click(okX, cancel);
    driver.click(okX, cancel);
    host->runFrames(3);
    EXPECT_EQ(okCalls, 1);
    EXPECT_EQ(host->findWindow("Question"), nullptr);

    queueMessageBoxWithCallback("Question", "Reload?", countOk);
    host->runFrames(2);
    WindowDriver second(*host, windowTitled("Question"));
    second.click(centre - 70.0f, cancel);
    host->runFrames(3);
    EXPECT_EQ(okCalls, 1);
    EXPECT_EQ(host->findWindow("Question"), nullptr);
}

TEST_F(ReportWindows, ClosingABoxDeletesItWithoutItsCallback) {
    queueMessageBoxWithCallback("Question", "Reload?", countOk);
    host->runFrames(2);
    host->closeWindow(windowTitled("Question"));
    host->runFrames(2);
    EXPECT_EQ(okCalls, 0);
    EXPECT_EQ(ImgWindow::LiveWindowCount(), 0u);
}

TEST_F(ReportWindows, AMissingFontFallsBackWithAWarning) {
    std::filesystem::remove(host->root() + "Resources/fonts/Roboto-Regular.ttf");
    queueMessageBox("Warning", "no font");
    host->runFrames(2);
    EXPECT_TRUE(logHas("[WARNING] Cannot read the font "));
    EXPECT_NE(windowTitled("Warning"), nullptr);
}

} // namespace
