// X-Plane started on the sample aircraft with a load delay: until the first load reads the
// aircraft's files the editors hold empty configurations, and nothing the pilot does with them in
// that time writes over those files. After the load the editors save as ever.
#include "tests/ui/EditorScenarioLines.h"
#include "tests/ui/ProgramRoot.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace lfs = std::filesystem;

const std::string kDuringDelay = "get QNT/Tovenal/ConfigLoadCounter\n";
const std::string kFirstLoadDone = "until QNT/Tovenal/ConfigLoadCounter = 2 60\nframes 5\n";

struct EditorCase {
    const char* name;
    const char* file;   // of the aircraft, which the editor would write
    std::string during; // in the first load delay
    std::string after;  // after the load: an edit and what saves it
};

const std::vector<EditorCase>& editorCases() {
    static const std::vector<EditorCase> cases = {
        {"KeypadSaveAfterAnEdit", "X-Keys_Demo.json", kOpenKeypad + kKeypadKeyNamed + kKeypadSave,
         kKeypadKeyNamed + kKeypadSave},
        {"XTouchOpenAndClose", "X-Touch-0_Demo.json", kOpenXTouch + kXTouchToggle,
         kOpenXTouch + kXTouchButtonNamed + kXTouchToggle},
        {"StreamDeckSave", "Tovenal-SD_Demo.json", kOpenStreamDeck + kStreamDeckSave,
         kStreamDeckComment + kStreamDeckSave},
    };
    return cases;
}

class FirstLoadProgram : public testing::Test, public testing::WithParamInterface<size_t> {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        installTestFonts(root);
        writeWholeFile(demoFile("X-Keys_Demo.ini"), "LOAD_DELAY 4\n");
    }

    void TearDown() override { xpsim::removeFolder(root); }

    std::string demoFile(const std::string& name) const { return root + "Aircraft/Demo/" + name; }

    std::map<std::string, std::string> configurationFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : lfs::directory_iterator(root + "Aircraft/Demo")) {
            if (entry.path().extension() == ".json") {
                files[entry.path().filename().string()] = readWholeFile(entry.path().string());
            }
        }
        return files;
    }

    int run(const std::string& scenario) {
        const int status = runXpsimOnDemo(root, scenario);
        out = readWholeFile(root + "out.txt");
        return status;
    }

    bool printed(const std::string& text) const { return out.find(text) != std::string::npos; }

    std::string root;
    std::string out;
};

TEST_P(FirstLoadProgram, NothingIsWrittenOverTheAircraftsFilesBeforeTheyAreRead) {
    const EditorCase& editor = editorCases()[GetParam()];
    const std::map<std::string, std::string> before = configurationFiles();
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(run("xkeys add XK-80\nxtouch add\n" + editor.during + kDuringDelay + kFirstLoadDone), 0) << out;
    ASSERT_TRUE(printed("QNT/Tovenal/ConfigLoadCounter = 0\n")) << "the editor was used during the delay\n"
                                                                << out;
    EXPECT_EQ(configurationFiles(), before) << "the three files, byte for byte";
    EXPECT_TRUE(printed("[WARNING] Not written: " + demoFile(editor.file) + "; the ")) << out;
    EXPECT_FALSE(printed("[ERROR]")) << out;
}

TEST_P(FirstLoadProgram, AfterTheLoadAnEditIsSavedAsEver) {
    const EditorCase& editor = editorCases()[GetParam()];
    ASSERT_EQ(run("xkeys add XK-80\nxtouch add\n" + editor.during + kFirstLoadDone + editor.after), 0) << out;
    const std::string written = readWholeFile(demoFile(editor.file));
    EXPECT_NE(written.find("Mine"), std::string::npos) << editor.file;
    // The rest of the aircraft's configuration is still there: the file was read before it was written.
    EXPECT_GT(written.size(), 10000u) << editor.file;
}

INSTANTIATE_TEST_SUITE_P(Editors, FirstLoadProgram, testing::Range(size_t{0}, editorCases().size()),
                         [](const auto& info) { return std::string(editorCases()[info.param].name); });

} // namespace
