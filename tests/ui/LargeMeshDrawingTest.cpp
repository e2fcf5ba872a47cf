// Windows whose meshes outgrow ImGui's 16-bit indices: more vertices than one index range holds,
// and a log line far longer than one wrapped text mesh may be.
#include "UiFixture.h"

#include "plugin/ui/DisplayText.h"
#include "tests/TemporaryFolder.h"
#include "xpsim/Image.h"

#include <unistd.h>

namespace {

// A grid of small rectangles, four vertices each: green up to the 65,536th vertex, red after it.
class LargeMeshWindow : public QntImWindow {
  public:
    static constexpr int kColumns = 160;
    static constexpr int kRows = 125;
    static constexpr int kFirstRed = 65536 / 4;

    LargeMeshWindow() : QntImWindow(100, 700, 500, 400, xplm_WindowDecorationRoundRectangle) {
        ChangeTitle("Large mesh");
        InitContext();
        SetShown(true);
    }

  protected:
    void ConfigureContext() override {}

    void BuildContents() override {
        ImDrawList* list = ImGui::GetWindowDrawList();
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        for (int i = 0; i < kColumns * kRows; ++i) {
            const ImVec2 corner(origin.x + static_cast<float>(2 * (i % kColumns)),
                                origin.y + static_cast<float>(2 * (i / kColumns)));
            const ImU32 colour = i < kFirstRed ? IM_COL32(0, 255, 0, 255) : IM_COL32(255, 0, 0, 255);
            list->AddRectFilled(corner, ImVec2(corner.x + 2.0f, corner.y + 2.0f), colour);
        }
    }
};

class LargeMeshDrawing : public UiFixture {
  protected:
    bool drawing() const override { return true; }

    // Pixels whose red, green and blue are each above 200 (1) or below 60 (0) as the mask says.
    static int pixelsOf(const xpsim::Image& image, int red, int green, int blue) {
        int count = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const uint32_t p = image.pixel(x, y);
                bool match = true;
                const int wanted[] = {red, green, blue};
                for (int c = 0; c < 3; ++c) {
                    const int value = static_cast<int>((p >> (24 - 8 * c)) & 0xFF);
                    match = match && (wanted[c] != 0 ? value > 200 : value < 60);
                }
                count += match ? 1 : 0;
            }
        }
        return count;
    }

    // Saved as a test run would show it to a person.
    std::string saved(const xpsim::Image& image, const std::string& name) const {
        const std::string file = pictures.file(name + ".png");
        std::string error;
        EXPECT_TRUE(xpsim::savePng(image, file, error)) << error;
        return file;
    }

    const TemporaryFolder pictures{"tovenal-large-mesh"};
};

TEST_F(LargeMeshDrawing, AWindowOfMoreThan65536VerticesDrawsEveryPart) {
    new LargeMeshWindow();
    host->runFrames(2);
    const xpsim::Image image = host->windowImage(windowTitled("Large mesh"));
    const std::string file = saved(image, "large_mesh");
    EXPECT_TRUE(std::filesystem::exists(file));
    const int red = LargeMeshWindow::kColumns * LargeMeshWindow::kRows - LargeMeshWindow::kFirstRed;
    // Red comes only from the vertices past the first index range.
    EXPECT_GT(pixelsOf(image, 1, 0, 0), red * 4 * 9 / 10);
    EXPECT_GT(pixelsOf(image, 0, 1, 0), LargeMeshWindow::kFirstRed * 4 * 9 / 10);
    std::remove(file.c_str());
}

TEST_F(LargeMeshDrawing, ALogLineOfAHundredThousandCharactersDrawsCut) {
    std::string line = "[ERROR] Unable to find command: ";
    while (line.size() < 100000) {
        line += "sim/long/command/name ";
    }
    setLogCapture(1);
    logText(line);
    logText("[ERROR] the line after it");
    showCapturedLog("Error(s) in the Tovenal configuration files");
    setLogCapture(0);
    host->runFrames(3);
    const xpsim::Image image = host->windowImage(windowTitled("Error(s) in the Tovenal configuration files"));
    const std::string file = saved(image, "long_log_line");
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(pixelsOf(image, 1, 1, 1), 500) << "the text was drawn";
    EXPECT_TRUE(logHas(line)) << "the log keeps the whole line";
    std::remove(file.c_str());
}

TEST(DisplayText, LongLinesAreCutAtACharacterWithANote) {
    EXPECT_EQ(lineForDisplay("short"), "short");
    const std::string exact(kLongestDisplayedLine, 'x');
    EXPECT_EQ(lineForDisplay(exact), exact);

    // Two-byte characters with the cut falling inside one.
    std::string accents = "a";
    while (accents.size() < kLongestDisplayedLine + 100) {
        accents += "\xC3\xA9";
    }
    const std::string shown = lineForDisplay(accents);
    EXPECT_EQ(shown.substr(0, kLongestDisplayedLine - 1), accents.substr(0, kLongestDisplayedLine - 1));
    EXPECT_EQ(shown.substr(kLongestDisplayedLine - 1),
              " ... (" + std::to_string(accents.size() - kLongestDisplayedLine + 1) +
                  " more bytes in the log file)");

    EXPECT_EQ(displayLines("one\n" + exact + "x\nthree"),
              (std::vector<std::string>{"one", lineForDisplay(exact + "x"), "three"}));
}

} // namespace
