// The whole road: Tovenal.xpl in the xpsim program, a configuration that cannot be read, the log
// window drawn with OSMesa and saved by --screenshot.
#include "xpsim/TemporaryRoot.h"
#include "tests/ui/ProgramRoot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <stb/stb_image.h>

namespace fs = std::filesystem;

namespace {

class ProgramScreenshot : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        installTestFonts(root);
        shots = root + "shots";
    }

    void TearDown() override { xpsim::removeFolder(root); }

    int run(const std::string& scenario) {
        std::ofstream(root + "test.scenario") << scenario;
        const std::string command = std::string("'") + XPSIM_PROGRAM + "' --root '" + root + "' --plugin '" +
                                    TOVENAL_XPL + "' --scenario '" + root + "test.scenario' --screenshot '" +
                                    shots + "' >'" + root + "out.txt' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string output() const {
        std::ifstream in(root + "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The white pixels of a screenshot, or -1 when it cannot be read; its size is checked.
    static int brightPixels(const std::string& picture) {
        int width = 0;
        int height = 0;
        int channels = 0;
        unsigned char* pixels = stbi_load(picture.c_str(), &width, &height, &channels, 4);
        if (pixels == nullptr)
            return -1;
        EXPECT_EQ(width, 800);
        EXPECT_GT(height, 500);
        int bright = 0;
        for (int i = 0; i < width * height; ++i) {
            const unsigned char* p = pixels + 4 * i;
            bright += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
        }
        stbi_image_free(pixels);
        return bright;
    }

    std::string root;
    std::string shots;
};

TEST_F(ProgramScreenshot, AnUnreadableConfigurationShowsTheLogWindowInTheScreenshots) {
    std::ofstream(root + "Aircraft/Demo/X-Keys_Demo.json") << "not a configuration";
    ASSERT_EQ(run("frames 3\n"), 0) << output();
    const std::string picture = shots + "/Error(s) in the Tovenal configuration files.png";
    EXPECT_NE(output().find("screenshot " + picture), std::string::npos) << output();
    EXPECT_GT(brightPixels(picture), 500); // the error line was drawn
    EXPECT_TRUE(fs::exists(shots + "/screen.png"));
}

TEST_F(ProgramScreenshot, ABrokenStreamDeckFileShowsItsOwnLogWindow) {
    const std::string file = root + "Aircraft/Demo/Tovenal-SD_Demo.json";
    std::ofstream(file) << R"({"Comments": "", "Keys": {"0": {"Key Index": 0, "Key": {"Comments": ""}}}})";
    ASSERT_EQ(run("frames 3\n"), 0) << output();
    EXPECT_NE(output().find("[ERROR] Reading Stream Deck Configuration: " + file), std::string::npos)
        << output();
    const std::string picture = shots + "/Error(s) in the Stream Deck configuration files.png";
    EXPECT_NE(output().find("screenshot " + picture), std::string::npos) << output();
    EXPECT_GT(brightPixels(picture), 500);
}

} // namespace
