/*
 * Real windows drawn through the simulated host with drawing on are checked by counting pixels in
 * their captured images: pixels unlike the most common colour, pixels near white, pixels near
 * green. Each test opens windows by plugin calls, runs host frames, takes each window's image, and
 * saves it as a PNG when the screenshot folder variable is set. The counts are lower bounds or
 * comparisons between two pictures, never whole images.
 */
#include "UiFixture.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/core/NumericWindow.h"
#include "plugin/ui/FileDialog.h"
#include "xpsim/WindowDrawing.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

namespace {

// The windows drawn with OSMesa, as anyone would see them. With TOVENAL_TEST_SCREENSHOTS naming a
// folder, the pictures are kept there to look at.
class DrawnWindows : public UiFixture {
  protected:
    // The UiFixture hook, answered true so windows are drawn into images.
    bool drawing() const override { return true; }

    // Pixels unlike the picture's most common colour: text, frames and buttons on a background.
    static int pixelsBeyondBackground(const xpsim::Image& image) {
        // Every pixel value is counted; the most frequent one is taken as the background, and the
        // answer is all pixels minus its count, 0 for an empty image.
        std::map<uint32_t, int> counts;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                ++counts[image.pixel(x, y)];
            }
        }
        const auto background = std::max_element(counts.begin(), counts.end(),
                                                 [](auto& a, auto& b) { return a.second < b.second; });
        return background == counts.end() ? 0 : image.width * image.height - background->second;
    }

    // Pixels near a colour (each channel within 60).
    static int pixelsLike(const xpsim::Image& image, uint32_t rgb) {
        int count = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const uint32_t p = image.pixel(x, y);
                bool near = true;
                // Pixel channels sit in bits 24, 16 and 8; rgb is 0xRRGGBB, so its channel is
                // shifted 8 less. A pixel 0xC8C8C8 is near white, each channel 55 off.
                for (int shift : {24, 16, 8}) {
                    near = near && std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                            static_cast<int>((rgb >> (shift - 8)) & 0xFF)) < 60;
                }
                count += near ? 1 : 0;
            }
        }
        return count;
    }

    static int brightPixels(const xpsim::Image& image) { return pixelsLike(image, 0xFFFFFF); }

    // The picture is saved only when the variable is set; a save error is ignored.
    static void keep(const xpsim::Image& image, const std::string& name) {
        if (const char* folder = std::getenv("TOVENAL_TEST_SCREENSHOTS")) {
            std::string error;
            xpsim::savePng(image, std::string(folder) + "/" + name, error);
        }
    }
};

TEST_F(DrawnWindows, TheLogWindowAndAMessageBoxDrawTheirText) {
    setLogCapture(1);
    logText("[ERROR] Missing Negate Property");
    logText("[WARNING] Unable to find the dataref sim/cockpit/none");
    showCapturedLog("Error(s) in the Tovenal configuration files");
    setLogCapture(0);
    queueMessageBox("Warning", "The configuration has unsaved changes.\nThey were saved in AutoSave.");
    host->runFrames(3);

    const xpsim::Image log = host->windowImage(windowTitled("Error(s) in the Tovenal configuration files"));
    const xpsim::Image box = host->windowImage(windowTitled("Warning"));
    keep(log, "log-window.png");
    keep(box, "message-box.png");
    keep(host->screenImage(), "screen.png");
    // The log window is 800 by 500 plus the title bar.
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

TEST_F(DrawnWindows, AMessageBoxNarrowerThanItsTextWrapsItWithinTheWindow) {
    queueMessageBox("Warning",
                    "You had made changes to the Stream Deck configuration.\n\nOpen the Stream Deck "
                    "configuration editor again and press Save to save your changes.");
    host->runFrames(3);
    const XPLMWindowID id = windowTitled("Warning");
    const xpsim::Image fitted = host->windowImage(id);
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    XPLMGetWindowGeometry(id, &left, &top, &right, &bottom);
    // The width shrinks to two thirds and the bottom edge moves 40 lower.
    XPLMSetWindowGeometry(id, left, top, left + (right - left) * 2 / 3, bottom - 40);
    host->runFrames(3);
    const xpsim::Image narrowed = host->windowImage(id);
    keep(fitted, "message-box-fitted.png");
    keep(narrowed, "message-box-narrowed.png");
    ASSERT_LT(narrowed.width, fitted.width);
    // The text's pixels all stay in sight, on more lines; a cut line would lose a third of them.
    EXPECT_GT(brightPixels(narrowed), brightPixels(fitted) * 9 / 10);
}

TEST_F(DrawnWindows, TheFileDialogDrawsItsTreeInGreen) {
    const std::filesystem::path root = host->root() + "Aircraft/Demo/";
    std::ofstream(root / "X-Keys_Demo.json") << "{}";
    FileDialog* dialog = createFileDialog();
    dialog->open(root.string(), "", false);
    host->runFrame();
    // The scan runs on its own thread; it is polled every 2 ms for up to 60 seconds before the
    // frames that draw the tree.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (dialog->isScanRunning() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    host->runFrames(3);
    const xpsim::Image picture = host->windowImage(dialog->WindowId());
    keep(picture, "file-dialog.png");
    EXPECT_GT(pixelsLike(picture, 0x00FF00), 50); // the file names
    EXPECT_GT(brightPixels(picture), 200);
}

TEST_F(DrawnWindows, TheNumericWindowDrawsItsNumber) {
    ResetSettings();
    GlobalSettings().showBackground = true;
    applyNumericWindowPlacement();
    applyNumericWindowPlacement();
    setNumericWindowText("");
    host->runFrame();
    setNumericWindowText("123.45");
    host->runFrame();
    const xpsim::Image number = host->windowImage(numericWindowId());
    keep(number, "numeric-window.png");
    setNumericOutOfLimits(true);
    host->runFrame();
    const xpsim::Image outOfLimits = host->windowImage(numericWindowId());
    keep(outOfLimits, "numeric-out-of-limits.png");
    EXPECT_EQ(number.width, 480);
    EXPECT_EQ(number.height, 30);
    EXPECT_GT(brightPixels(number), 150);
    EXPECT_GT(brightPixels(outOfLimits), brightPixels(number)); // a longer text
    // The window, limit flag, text and settings are reset so later tests start as before.
    destroyNumericWindow();
    setNumericOutOfLimits(false);
    setNumericWindowText("");
    ResetSettings();
}

} // namespace
