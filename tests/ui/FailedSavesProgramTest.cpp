// Saves that cannot write their file, clicked as a pilot clicks them in the xpsim program on the
// sample aircraft: each says at the click which file was not written and why, in a line and a box,
// writes what it can, and loses nothing it could keep.
#include "tests/TemporaryFolder.h"
#include "tests/ui/EditorScenarioLines.h"
#include "tests/ui/ProgramRoot.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace failed_saves_program {

namespace ffs = std::filesystem;

const std::string kLoaded = "until QNT/Tovenal/ConfigLoadCounter = 2 60\nframes 5\n";
// Printed just before the click, so that what the click said comes after it in the output.
const std::string kBeforeTheClick = "get QNT/Tovenal/ConfigLoadCounter\n";
const std::string kMarker = "QNT/Tovenal/ConfigLoadCounter = 2\n";
const char* const kReadOnly = " (the file is read-only)";

class FailedSavesProgram : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        installTestFonts(root);
    }

    void TearDown() override {
        for (const auto& entry : ffs::recursive_directory_iterator(root)) {
            std::error_code ignored; // a link leading nowhere has no mode to change
            ffs::permissions(entry.path(), ffs::perms::owner_all, ffs::perm_options::add, ignored);
        }
        xpsim::removeFolder(root);
    }

    std::string demoFile(const std::string& name) const { return root + "Aircraft/Demo/" + name; }
    std::string pluginFile(const std::string& name) const {
        return root + "Resources/plugins/Tovenal/" + name;
    }

    int run(const std::string& scenario) {
        const int status = runXpsimOnDemo(root, scenario);
        out = readWholeFile(root + "out.txt");
        return status;
    }

    bool printed(const std::string& text) const { return out.find(text) != std::string::npos; }

    // The text was printed after the line printed just before the click.
    bool saidAtTheClick(const std::string& text) const {
        const size_t click = out.find(kMarker);
        return click != std::string::npos && out.find(text, click) != std::string::npos;
    }

    bool boxShown(const std::string& title) const {
        const std::string window = "window \"" + title + "\" ";
        return out.find(window) != std::string::npos && out.find(window + "none") == std::string::npos;
    }

    static void writeReadOnly(const std::string& path, const std::string& text) {
        writeWholeFile(path, text);
        ffs::permissions(path, ffs::perms::owner_read | ffs::perms::group_read | ffs::perms::others_read);
    }

    // The names of the AutoSave copies.
    std::vector<std::string> autoSaveNames() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : ffs::directory_iterator(pluginFile("AutoSave"), error)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    std::string root;
    std::string out;
};

// ---- the Settings window's Save ----

const char* const kSettingsWindow = "\"Tovenal Settings\"";
const std::string kOpenSettings = "menu \"Plugins/Tovenal/Settings\"\nframes 3\n";
// One setting of each file: "Show Numeric Window" of the Numeric Window tab (the aircraft's file),
// "Disable X-Touch Mini" of the X-Touch Mini tab (Tovenal.ini).
const std::string kChangeBothFiles = clickInWindow(kSettingsWindow, 18, 66) +
                                     clickInWindow(kSettingsWindow, 273, 42) +
                                     clickInWindow(kSettingsWindow, 18, 66);
const std::string kSettingsSave = clickInWindow(kSettingsWindow, 660, 470);

struct UnwritableSettingsFile {
    const char* name;
    bool global;               // Tovenal.ini, else the aircraft's settings file
    const char* changeOfOther; // what the other file holds after the Save
};

const UnwritableSettingsFile kUnwritableSettingsFiles[] = {
    {"TheAircraftsFile", false, "DISABLE_XTOUCH 1\n"},
    {"TovenalIni", true, "SHOW_NUMERIC_BUFFER 0\n"},
};

class UnwritableSettingsProgram : public FailedSavesProgram,
                                  public testing::WithParamInterface<UnwritableSettingsFile> {};

TEST_P(UnwritableSettingsProgram, TheSaveSaysSoAtTheClickAndWritesTheOtherFile) {
    const std::string aircraft = demoFile("X-Keys_Demo.ini");
    const std::string global = pluginFile("Tovenal.ini");
    const std::string unwritable = GetParam().global ? global : aircraft;
    const std::string other = GetParam().global ? aircraft : global;
    const std::string text =
        GetParam().global ? "AUTO_SAVE 1\nDISABLE_XTOUCH 0\n" : "SHOW_NUMERIC_BUFFER 1\n";
    writeReadOnly(unwritable, text);
    ASSERT_EQ(run(kLoaded + kOpenSettings + kChangeBothFiles + kBeforeTheClick + kSettingsSave +
                  "window \"Error Saving Settings\"\n"),
              0)
        << out;
    EXPECT_TRUE(saidAtTheClick("[ERROR] Unable to create " + unwritable + kReadOnly)) << out;
    EXPECT_TRUE(boxShown("Error Saving Settings")) << out;
    EXPECT_NE(readWholeFile(other).find(GetParam().changeOfOther), std::string::npos) << readWholeFile(other);
    EXPECT_EQ(readWholeFile(unwritable), text);
}

INSTANTIATE_TEST_SUITE_P(Files, UnwritableSettingsProgram, testing::ValuesIn(kUnwritableSettingsFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the X-Touch Mini editor ----

const std::string kXTouchSave = clickInWindow(kXTouchWindow, 992, 66);

TEST_F(FailedSavesProgram, TheXTouchSaveOntoAReadOnlyFileShowsTheBoxOfTheOtherEditors) {
    const std::string file = demoFile("X-Touch-0_Demo.json");
    const std::string sample = readWholeFile(file);
    ffs::permissions(file, ffs::perms::owner_read);
    ASSERT_EQ(run("xtouch add\n" + kLoaded + kOpenXTouch + kXTouchButtonNamed + kBeforeTheClick +
                  kXTouchSave + "window \"Error Saving Configuration\"\n"),
              0)
        << out;
    EXPECT_TRUE(saidAtTheClick("[ERROR] Unable to write X-Touch Mini Configuration: " + file + kReadOnly))
        << out;
    EXPECT_TRUE(boxShown("Error Saving Configuration")) << out;
    EXPECT_TRUE(readWholeFile(file) == sample) << "byte for byte";
}

struct UnwritableXTouchFile {
    const char* name;
    bool linkOutside; // a link to a file outside X-Plane's folder, else a read-only file
    const char* cause;
};

const UnwritableXTouchFile kUnwritableXTouchFiles[] = {
    {"ReadOnly", false, kReadOnly},
    {"LinkedOutsideXPlane", true, " (a link to a file outside the X-Plane folder)"},
};

class XTouchCloseProgram : public FailedSavesProgram,
                           public testing::WithParamInterface<UnwritableXTouchFile> {};

// The close writes the edits on its own; when it cannot, a copy keeps them, as when the file changed
// on disk, whatever the Auto Save setting says.
TEST_P(XTouchCloseProgram, ACloseThatCannotWriteKeepsTheEditsInACopyWithAutoSaveOff) {
    const TemporaryFolder outside("tovenal-xtouch-outside");
    const std::string file = demoFile("X-Touch-0_Demo.json");
    const std::string sample = readWholeFile(file);
    const std::string target = GetParam().linkOutside ? outside.file("X-Touch-0_Demo.json") : file;
    if (GetParam().linkOutside) {
        writeWholeFile(target, sample);
        ffs::remove(file);
        ffs::create_symlink(target, file);
    } else {
        ffs::permissions(file, ffs::perms::owner_read);
    }
    writeWholeFile(pluginFile("Tovenal.ini"), "AUTO_SAVE 0\n");
    ASSERT_EQ(run("xtouch add\n" + kLoaded + kOpenXTouch + kXTouchButtonNamed + kXTouchToggle), 0) << out;
    EXPECT_TRUE(printed("[ERROR] Unable to write X-Touch Mini Configuration: " + file + GetParam().cause +
                        "; the changes are kept in an AutoSave copy: " + pluginFile("AutoSave/")))
        << out;
    int copiesWithTheEdit = 0;
    for (const std::string& name : autoSaveNames()) {
        copiesWithTheEdit += readWholeFile(pluginFile("AutoSave/" + name)).find("Mine") != std::string::npos;
    }
    EXPECT_EQ(copiesWithTheEdit, 1) << out;
    EXPECT_TRUE(readWholeFile(target) == sample) << "byte for byte";
}

INSTANTIATE_TEST_SUITE_P(Files, XTouchCloseProgram, testing::ValuesIn(kUnwritableXTouchFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the keypad editor's Save As ----

// The file of the aircraft's folder chosen in the dialog's save mode, which offers every folder in
// the file system's order: the root narrowed to that folder (ROOT its path, as the listing's line
// names it), the filter to the file, the file chosen, saved.
std::string savedInFileSelector(const std::string& root, const std::string& nameEnd) {
    const char* const selector = "\"File Selector\"";
    return "until-log \"files listed under\"\n" + clickInWindow(selector, 150, 18) + "key END\nframes 3\n" +
           typedAndShown("Aircraft/Demo/") + clickInWindow(selector, 540, 18) + "until-log \"files listed under " +
           root + "Aircraft/Demo/\"\n" + clickInWindow(selector, 150, 42) + typedAndShown(nameEnd) +
           clickInWindow(selector, 264, 42) + clickInWindow(selector, 140, 107) + clickInWindow(selector, 78, 479);
}

// File > Save As of the aircraft's configuration onto a read-only file chosen in the File Selector:
// the box says so, and nothing else changed. The editor stays on the aircraft's file (what the quit
// copies is named after it alone) and no settings file is written beside the target.
TEST_F(FailedSavesProgram, AFailedSaveAsLeavesTheEditorOnItsOwnFileAndWritesNothingBesideTheTarget) {
    const std::string target = demoFile("X-Keys_Target.json");
    const std::string text = readWholeFile(demoFile("X-Keys_Demo.json"));
    writeReadOnly(target, text);
    const std::string saveAs = clickInWindow(kKeypadWindow, 15, 10) + clickInWindow(kKeypadWindow, 60, 88);
    ASSERT_EQ(run(kLoaded + kOpenKeypad + kKeypadKeyNamed + saveAs + kBeforeTheClick +
                  savedInFileSelector(root, "Target") + "window \"Error Saving Configuration\"\n"),
              0)
        << out;
    EXPECT_TRUE(saidAtTheClick("[ERROR] Unable to write Tovenal Configuration: " + target + kReadOnly))
        << out;
    EXPECT_TRUE(boxShown("Error Saving Configuration")) << out;
    EXPECT_TRUE(readWholeFile(target) == text) << "byte for byte";
    EXPECT_FALSE(ffs::exists(demoFile("X-Keys_Target.ini"))) << out;
    const std::vector<std::string> copies = autoSaveNames();
    ASSERT_FALSE(copies.empty()) << "the quit copies the edited configuration\n" << out;
    for (const std::string& name : copies) {
        EXPECT_NE(name.find("X-Keys_Demo.json"), std::string::npos) << name;
    }
}

} // namespace failed_saves_program
