// The folders under build/install/: the plugin's as X-Plane expects it in Resources/plugins/, and
// the companion's Stream Deck plugin folder.
#include "ElfFacts.h"
#include "platform/piehid/PieHid.h"
#include "tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kPluginFolder = std::string(TOVENAL_INSTALL_FOLDER) + "/Tovenal/";
const std::string kInstalledPlugin = kPluginFolder + "lin_x64/Tovenal.xpl";

TEST(InstalledFolder, HoldsThePluginWithoutDebugSectionsItsFontsAndTheCompanion) {
    ASSERT_TRUE(fs::is_regular_file(kInstalledPlugin));
    EXPECT_TRUE(hasSection(TOVENAL_XPL, ".debug_line")) << "the build's own plugin keeps its line tables";
    EXPECT_FALSE(hasSection(kInstalledPlugin, ".debug_line"));
    EXPECT_LT(fs::file_size(kInstalledPlugin), fs::file_size(TOVENAL_XPL));
    for (const char* font : {"icon.ttf", "icon-LICENSE.txt", "DSEG7Classic-Bold.ttf",
                             "DSEG14Classic-Bold.ttf", "DSEG-LICENSE.txt"}) {
        EXPECT_TRUE(fs::is_regular_file(kPluginFolder + "fonts/" + font)) << font;
    }
    const std::string companion = std::string(TOVENAL_INSTALL_FOLDER) + "/org.tovenal.streamdeck.sdPlugin/";
    for (const char* file : {"SD-Tovenal", "manifest.json", "inspector.html", "Tovenal-Layout.json"}) {
        EXPECT_TRUE(fs::is_regular_file(companion + file)) << file;
    }
    EXPECT_EQ(access((companion + "SD-Tovenal").c_str(), X_OK), 0);
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A user who copies only the folder still has the rule that lets X-Plane open the keypads; it
// names the vendor the plugin looks for.
TEST(InstalledFolder, HoldsTheXKeysUdevRuleForThePluginsVendor) {
    const std::string rule = readWhole(kPluginFolder + "70-xkeys.rules");
    ASSERT_FALSE(rule.empty()) << "no 70-xkeys.rules in " << kPluginFolder;
    EXPECT_EQ(rule, readWhole(XKEYS_UDEV_RULE));
    char vendor[16] = {};
    std::snprintf(vendor, sizeof vendor, "%04x", static_cast<unsigned>(piehid::kVendorId));
    const std::string active = std::string("\nSUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"") + vendor + "\"";
    EXPECT_NE(rule.find(active), std::string::npos) << rule;
    EXPECT_NE(rule.find("/etc/udev/rules.d/"), std::string::npos) << "the file says where it goes";
}

// xpsim takes the folder as a user copies it into Resources/plugins/; the sample's keypad window
// draws with the DSEG fonts from the folder's fonts/.
TEST(InstalledFolder, XpsimRunsThePluginFromIt) {
    const TemporaryFolder folder("tovenal-installed-folder");
    const std::string base = folder.file("run");
    std::ofstream(base + ".scenario") << "frames 3\nscreenshot-window \"Demo Keypad\" " << base << ".png\n";
    const std::string command = std::string(XPSIM_PROGRAM) + " --plugin " + kInstalledPlugin +
                                " --scenario " + base + ".scenario >" + base + ".out 2>&1";
    const int status = std::system(command.c_str());
    const std::string out = readWhole(base + ".out");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("Tovenal: Initialization complete"), std::string::npos) << out;
    EXPECT_NE(out.find("screenshot "), std::string::npos) << out;
    EXPECT_EQ(out.find("DSEG"), std::string::npos) << "a DSEG font was missing:\n" << out;
}

} // namespace
