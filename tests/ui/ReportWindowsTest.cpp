#include "UiFixture.h"
#include "WindowDriver.h"
#include "xpsim/WindowDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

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
        const int width = static_cast<int>(std::min(size.x, 900.0f)) + 20;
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
    EXPECT_EQ(wide.right - wide.left, 920);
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

// ---- drawn

class DrawnReportWindows : public ReportWindows {
  protected:
    bool drawing() const override { return true; }

    // Pixels unlike the picture's most common colour: text, frames and buttons on a background.
    static int pixelsBeyondBackground(const xpsim::Image& image) {
        std::map<uint32_t, int> counts;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                ++counts[image.pixel(x, y)];
            }
        }
        const auto background = std::max_element(counts.begin(), counts.end(),
                                                 [](auto& a, auto& b) { return a.second < b.second; });
        return image.width * image.height - background->second;
    }

    // Bright pixels, as the default style draws text.
    static int brightPixels(const xpsim::Image& image) {
        int bright = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const uint32_t p = image.pixel(x, y);
                bright +=
                    ((p >> 24) & 0xFF) > 200 && ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 ? 1 : 0;
            }
        }
        return bright;
    }

    static void keep(const xpsim::Image& image, const std::string& name) {
        if (const char* folder = std::getenv("TOVENAL_TEST_SCREENSHOTS")) {
            std::string error;
            xpsim::savePng(image, std::string(folder) + "/" + name, error);
        }
    }
};

TEST_F(DrawnReportWindows, TheLogWindowAndAMessageBoxDrawTheirText) {
    captureLines(
        {"[ERROR] Missing Negate Property", "[WARNING] Unable to find the dataref sim/cockpit/none"});
    queueMessageBox("Warning", "The configuration has unsaved changes.\nThey were saved in AutoSave.");
    host->runFrames(3);

    const xpsim::Image log = host->windowImage(windowTitled(kConfigurationErrors));
    const xpsim::Image box = host->windowImage(windowTitled("Warning"));
    keep(log, "log-window.png");
    keep(box, "message-box.png");
    keep(host->screenImage(), "screen.png");
    ASSERT_EQ(log.width, 800);
    ASSERT_EQ(log.height, 500 + xpsim::kTitleBarHeight);
    EXPECT_GT(pixelsBeyondBackground(log), 2000);
    EXPECT_GT(brightPixels(log), 500);
    EXPECT_GT(pixelsBeyondBackground(box), 1000);
    EXPECT_GT(brightPixels(box), 300);

    // The same box without text has far fewer bright pixels: what was counted is the text.
    queueMessageBox("Empty", "");
    host->runFrames(2);
    EXPECT_LT(brightPixels(host->windowImage(windowTitled("Empty"))), brightPixels(box) / 2);
}

} // namespace
