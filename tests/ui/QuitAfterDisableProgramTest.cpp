// Tovenal disabled in X-Plane's Plugin Admin while its windows stay on screen, then X-Plane quits
// (or reloads its plugins): the windows X-Plane still draws and clicks after the disable leave
// nothing of the plugin behind. In the sanitizer build LeakSanitizer checks the xpsim program at
// its exit and fails its exit status on any leak.
#include "tests/ui/ProgramRoot.h"
#include "tests/ui/ScenarioInput.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quit_after_disable_program {

const char* const kKeypad = "\"Demo Keypad\"";
const char* const kSettings = "\"Tovenal Settings\"";
const std::string kFirstLoad = "until QNT/Tovenal/ConfigLoadCounter = 2 60\n";
const std::string kDisable = "disable-plugin Tovenal\nframes 2\n";

const std::string kGlobalSettings = "Resources/plugins/Tovenal/Tovenal.ini";

struct AfterDisable {
    const char* name;
    std::string scenario;
    std::vector<std::string> shown; // lines the run prints: what the pilot saw
    std::string written;            // a file the pilot's click wrote after the disable, "" for none
    bool bareAircraft = false;      // on an aircraft without files, else on the sample's
};

const std::vector<AfterDisable>& afterDisables() {
    static const std::vector<AfterDisable> cases = {
        // The sample's on-screen keypad draws again after the disable, before it goes.
        {"KeypadShownThenQuit",
         kFirstLoad + kDisable + "window " + kKeypad + "\n",
         {"disabled Tovenal", "window " + std::string(kKeypad) + " 175 1005 975 355 shown pop-out"},
         ""},
        // On an aircraft without files, so no keypad is shown and the Save alone is at work; it
        // writes the settings again: the file the scenario removed is there once more.
        {"SettingsSavedWhileDisabled",
         kFirstLoad + "menu \"Plugins/Tovenal/Settings\"\nframes 3\n" + kDisable + "window " + kKeypad +
             "\nremove " + kGlobalSettings + "\n" + clickInWindow(kSettings, 660, 470),
         {"window " + std::string(kKeypad) + " none", "disabled Tovenal", "removed " + kGlobalSettings},
         kGlobalSettings,
         true},
        // As X-Plane's Developer > Reload plugins does it: the library closed, then opened again.
        {"KeypadShownThenReloadPlugins",
         kFirstLoad + kDisable + "reload-plugins\nuntil QNT/Tovenal/ConfigLoadCounter = 2 60\n",
         {"disabled Tovenal", "reloaded Tovenal unmapped"},
         ""},
    };
    return cases;
}

class QuitAfterDisableProgram : public testing::TestWithParam<size_t> {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        installTestFonts(root);
    }

    void TearDown() override { xpsim::removeFolder(root); }

    std::string root;
};

TEST_P(QuitAfterDisableProgram, LeavesNothingBehind) {
    const AfterDisable& after = afterDisables()[GetParam()];
    const std::string aircraft =
        after.bareAircraft ? xpsim::addBareAircraft(root, "Bare") : std::string("Aircraft/Demo/Demo.acf");
    const int status = runXpsimProgram(root, after.scenario, aircraft, "", root + "out.txt");
    const std::string out = readWholeFile(root + "out.txt");
    for (const std::string& line : after.shown) {
        ASSERT_NE(out.find(line + "\n"), std::string::npos) << line << "\n" << out;
    }
    if (!after.written.empty()) {
        ASSERT_TRUE(std::filesystem::exists(root + after.written)) << after.written << "\n" << out;
    }
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("LeakSanitizer"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Roads, QuitAfterDisableProgram, testing::Range(size_t{0}, afterDisables().size()),
                         [](const auto& info) { return std::string(afterDisables()[info.param].name); });

} // namespace quit_after_disable_program
