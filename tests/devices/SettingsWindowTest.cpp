// The plugin menu and the settings window of the whole plugin, with two simulated keypads.
#include "KeypadPluginFixture.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/core/PluginMenu.h"
#include "plugin/core/SettingsWidget.h"
#include "plugin/devices/XKeysDevice.h"
#include "plugin/ui/ImgWindow.h"
#include "tests/ui/PlacedItems.h"
#include "tests/ui/WindowDriver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace {

// Vertical center of a placed item's rectangle. Items on one row should have centers within 0.5 of
// each other, as the hardware ID test checks.
float middleOf(const PlacedItem& item) {
    return (item.top + item.bottom) / 2.0f;
}

// Runs the whole plugin with an XK-80 and an XK-24 plugged in. The tests reach the settings window
// and the plugin menu through the fixture's helpers.
class SettingsWindowTest : public KeypadPluginFixture {
  protected:
    // The order of adding decides the device index: the XK-80 becomes device 0 and the XK-24
    // device 1 for getXKeysDevice and setAssignedId.
    void plugKeypads() override {
        keypads().add("XK-80", 1);
        keypads().add("XK-24", 2);
    }

    // Destroys every window a test opened before the fixture's own teardown, so the next test
    // starts with no windows.
    void TearDown() override {
        ImgWindow::DestroyAllWindows();
        KeypadPluginFixture::TearDown();
    }

    // "" for what is no file.
    static std::string readWholeFile(const std::string& path) {
        // Both a missing path and a folder, which one spoil case makes, read as "". A test can
        // then compare a file's contents before and after a Save without the read failing.
        if (!std::filesystem::is_regular_file(path)) {
            return std::string();
        }
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Reads the plugin's global settings file under the simulated host's root. If the file is
    // missing, the stream does not open and the result is empty.
    std::string pluginIniText() const {
        std::ifstream in(host->root() + "Resources/plugins/Tovenal/Tovenal.ini");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(SettingsWindowTest, ALongPressDelayTypedBelowAHundredBecomesAHundred) {
    SettingsWidget* window = openSettingsWindow();
    // Each pair is the typed delay and the delay GlobalSettings keeps: 50 is raised to the floor
    // of 100, while 100 and 400 stay as typed.
    for (const auto& [typed, kept] : {std::pair<uint32_t, int>{50, 100}, {100, 100}, {400, 400}}) {
        window->setLongPressDelay(typed);
        EXPECT_EQ(GlobalSettings().longPressDelay, kept) << typed;
    }
}

// The window keeps within what the settings files take, so what it saves reads back unchanged.
TEST_F(SettingsWindowTest, WhatTheWindowSavesReadsBackUnchanged) {
    // One pass: the values typed into the window, and what the window must keep of them both in
    // memory and after a save and reload.
    struct Case {
        int loadDelay;
        uint32_t longPress;
        int keptDelay;
        int keptLongPress;
    };
    // A load delay of -1 rises to 0. 99999 falls to 600 as a load delay and to 60000 as a long
    // press delay. 30 and 1500 lie inside both ranges and stay.
    const Case cases[] = {{-1, 250, 0, 250}, {99999, 99999, 600, 60000}, {30, 1500, 30, 1500}};
    for (const Case& c : cases) {
        SettingsWidget* window = openSettingsWindow();
        window->setLoadDelay(c.loadDelay);
        window->setLongPressDelay(c.longPress);
        EXPECT_EQ(GlobalSettings().loadDelay, c.keptDelay) << c.loadDelay;
        EXPECT_EQ(GlobalSettings().longPressDelay, c.keptLongPress) << c.longPress;
        // The save must succeed first, because the reload below reads what it wrote.
        ASSERT_TRUE(window->save());
        // Clearing the log first means the warning check below sees only what this reload logged.
        host->clearLog();
        // Reloads the settings from the files, so the kept values are checked as read back rather
        // than as held in memory.
        ReadSettings(std::string());
        EXPECT_EQ(GlobalSettings().loadDelay, c.keptDelay) << c.loadDelay;
        EXPECT_EQ(GlobalSettings().longPressDelay, c.keptLongPress) << c.longPress;
        // A settings warning on reload would mean the file held a value outside what the reader
        // accepts.
        EXPECT_EQ(host->logText().find("[WARNING] Settings"), std::string::npos) << host->logText();
        // The Save closes the window, and the frames let that finish before the next pass opens a
        // new window.
        host->runFrames(2);
    }
}

TEST_F(SettingsWindowTest, TwoKeypadsWithOneIdRefuseSaveInHardwareIdMode) {
    // Removing Tovenal.ini first means an empty read of it later shows that the refused save wrote
    // nothing.
    std::remove((host->root() + "Resources/plugins/Tovenal/Tovenal.ini").c_str());
    SettingsWidget* window = openSettingsWindow();
    // Both rows get id 3, so the window sees duplicate ids and save returns false.
    window->setHardwareIdMode(true);
    window->setAssignedId(0, 3);
    window->setAssignedId(1, 3);
    EXPECT_FALSE(window->hasUniqueHardwareIds());
    EXPECT_FALSE(window->save());
    // The error box appears on a later frame, so frames run before messageBoxes is checked.
    host->runFrames(2);
    EXPECT_EQ(messageBoxes,
              std::vector<std::string>{"Error: You cannot assign the same ID to different units"});
    EXPECT_TRUE(pluginIniText().empty()) << "nothing is written";
    EXPECT_FALSE(window->IsDeleteRequested()) << "the window stays";

    // With the distinct ids 3 and 4 the save goes through, and each device takes the id set on its
    // row.
    window->setAssignedId(1, 4);
    EXPECT_TRUE(window->save());
    EXPECT_EQ(getXKeysDevice(0)->unitId(), 3);
    EXPECT_EQ(getXKeysDevice(1)->unitId(), 4);
}

TEST_F(SettingsWindowTest, SaveWritesTheSettingsIntoTovenalIni) {
    SettingsWidget* window = openSettingsWindow();
    window->setLongPressDelay(750);
    // The color components are floats from 0 to 1 and are stored as ints from 0 to 255. For 0.5,
    // 0.5 × 255 = 127.5, and the test expects 127, the fraction dropped.
    window->textColor = {1.0f, 0.0f, 0.5f};
    ASSERT_TRUE(window->save());
    const std::string text = pluginIniText();
    EXPECT_NE(text.find("750"), std::string::npos) << text;
    EXPECT_EQ(GlobalSettings().textColor, (std::array<int, 3>{255, 0, 127}));
    host->runFrames(2);
    // The window closes on a later frame, hence the frames before counting live windows.
    EXPECT_EQ(ImgWindow::LiveWindowCount(), 0u) << "Save closes the window";
}

// A settings file the Save cannot write, and what the Save says of it.
struct UnwritableSettingsCase {
    // Names the case in failure messages.
    const char* name;
    bool global;                                   // Tovenal.ini, else the aircraft's settings file
    std::function<void(const std::string&)> spoil; // makes the file at the path unwritable
    const char* lineStart;                         // the line up to the path
    const char* said;                              // the line after the path
};

const char* const kUnableToCreate = "[ERROR] Unable to create ";
const char* const kNotWritten = "[ERROR] Not written: ";

// Leaves only the owner's read permission, so opening the file for writing fails. The loop gives
// back owner_all before removing the file.
void makeReadOnly(const std::string& path) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
}

// Each settings file the Save could not write is named with its cause, at the click and in a box,
// and the other file still gets its change.
TEST_F(SettingsWindowTest, ASaveThatCannotWriteAFileSaysWhichAndWhyAndWritesTheOther) {
    const std::vector<UnwritableSettingsCase> cases = {
        {"ReadOnlyAircraftFile", false, makeReadOnly, kUnableToCreate, " (the file is read-only)"},
        {"ReadOnlyGlobalFile", true, makeReadOnly, kUnableToCreate, " (the file is read-only)"},
        {"FolderForTheAircraftFile", false,
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         },
         kNotWritten, " could not be read (a folder)"},
        {"OversizedAircraftFile", false,
         [](const std::string& path) { std::filesystem::resize_file(path, 70000); }, kNotWritten,
         " holds 70000 bytes, more than a settings file can hold: it is kept unread"},
    };
    // Raised on each pass, so every pass types values the files do not hold yet. A file found
    // holding them must have been written by this Save.
    int change = 0;
    for (const UnwritableSettingsCase& c : cases) {
        ++change; // new values, which no file holds yet
        const std::string global = host->root() + "Resources/plugins/Tovenal/Tovenal.ini";
        const std::string aircraft = getLastSettingsPath();
        // Writes both files with the current settings, so both exist at known paths before one of
        // them is spoiled.
        WriteSettings(std::string());
        // The spoiled file and the written file swap, depending on whether the case targets
        // Tovenal.ini.
        const std::string spoiled = c.global ? global : aircraft;
        const std::string written = c.global ? aircraft : global;
        c.spoil(spoiled);
        // The spoiled file's contents before the Save, which is "" for the folder. The Save must
        // leave them exactly so.
        const std::string before = readWholeFile(spoiled);
        messageBoxes.clear();
        host->clearLog();

        SettingsWidget* window = openSettingsWindow();
        window->setLoadDelay(change);                                   // the aircraft's file
        window->setLongPressDelay(static_cast<uint32_t>(700 + change)); // Tovenal.ini
        // Save still returns true when one file fails. The failure is reported in the log and in a
        // box instead.
        EXPECT_TRUE(window->save()) << c.name;

        // For example: "[ERROR] Unable to create " + path + " (the file is read-only)". The log
        // must hold this exact line.
        const std::string line = c.lineStart + spoiled + c.said;
        EXPECT_NE(host->logText().find(line), std::string::npos) << c.name << "\n" << host->logText();
        host->runFrames(2);
        // The box repeats the same line under a fixed heading, once the frames have run.
        EXPECT_EQ(
            messageBoxes,
            std::vector<std::string>{"Error Saving Settings: Not every settings file was saved:\n\n" + line})
            << c.name;
        // When Tovenal.ini is spoiled, the aircraft file must hold the new LOAD_DELAY. Otherwise
        // Tovenal.ini must hold the new LONG_PRESS_DELAY. The newline appended in the search stops
        // "LOAD_DELAY 1" from matching "LOAD_DELAY 12".
        const std::string changed = c.global ? "LOAD_DELAY " + std::to_string(change)
                                             : "LONG_PRESS_DELAY " + std::to_string(700 + change);
        EXPECT_NE(readWholeFile(written).find(changed + "\n"), std::string::npos)
            << c.name << ": the other file";
        EXPECT_EQ(readWholeFile(spoiled), before) << c.name << ": kept as it was";

        // Gives back full permissions and removes the spoiled path, whether file or folder, so the
        // next pass's WriteSettings can create it again.
        std::filesystem::permissions(spoiled, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(spoiled);
        // Each pass opens its own window, so the windows are destroyed here instead of piling up
        // until TearDown.
        ImgWindow::DestroyAllWindows();
    }
}

// Choosing the item twice opens a second window rather than reusing the first. Windows are counted
// by their title on the host.
TEST_F(SettingsWindowTest, SettingsChosenTwiceGivesTwoWindows) {
    runPluginMenuItem(kMenuSettings);
    runPluginMenuItem(kMenuSettings);
    int settingsWindows = 0;
    for (XPLMWindowID id : host->windows()) {
        settingsWindows += host->window(id)->title == "Tovenal Settings" ? 1 : 0;
    }
    EXPECT_EQ(settingsWindows, 2);
}

// After two frames, each editor's window must be visible, and exactly one window with that title
// must be shown.
TEST_F(SettingsWindowTest, TheEditorItemsShowTheirEditors) {
    const std::pair<int, const char*> items[] = {{kMenuXTouchEditor, "X-Touch Configuration"},
                                                 {kMenuConfigurationEditor, "Tovenal Configuration Editor"},
                                                 {kMenuStreamDeckEditor, "Stream Deck Configuration Editor"}};
    for (const auto& [item, title] : items) {
        runPluginMenuItem(item);
        host->runFrames(2);
        int shown = 0;
        for (XPLMWindowID id : host->windows()) {
            shown += host->window(id)->title == title && host->window(id)->visible ? 1 : 0;
        }
        EXPECT_EQ(shown, 1) << title;
    }
}

// Both reload items only ask first: exactly two boxes are expected, in the order the items ran,
// each matched by its opening words.
TEST_F(SettingsWindowTest, TheReloadItemsAskFirst) {
    runPluginMenuItem(kMenuReloadConfiguration);
    runPluginMenuItem(kMenuReloadImages);
    host->runFrames(2);
    ASSERT_EQ(messageBoxes.size(), 2u);
    // An rfind from position 0 tests that the box starts with the given words.
    EXPECT_EQ(messageBoxes[0].rfind("WARNING: Reloading the configurations will lose", 0), 0u)
        << messageBoxes[0];
    EXPECT_EQ(messageBoxes[1].rfind("INFO: This will update cached images", 0), 0u) << messageBoxes[1];
}

// Each row of the hardware ID table reads across: the device's name stands on the line of its
// check box and its combo, not above them.
TEST_F(SettingsWindowTest, EachHardwareIdRowsNameStandsOnTheLineOfItsCheckBoxAndCombo) {
    SettingsWidget* window = openSettingsWindow();
    window->setSettingHardwareIds(true);
    host->runFrames(2);
    // Inside the window's ImGui context, asks every tab bar holding an "X-Keys Settings" tab to
    // select it. NextSelectedTabId takes effect when the bar is next drawn.
    WindowDriver(*host, window->WindowId()).inContext([] {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        for (int n = 0; n < g.TabBars.GetMapSize(); ++n) {
            if (ImGuiTabBar* bar = g.TabBars.TryGetMapData(n)) {
                for (const ImGuiTabItem& tab : bar->Tabs) {
                    if (std::string(bar->GetTabName(&tab)) == "X-Keys Settings") {
                        bar->NextSelectedTabId = tab.ID;
                    }
                }
            }
        }
        return 0;
    });
    // Frames for the tab switch to take effect and for the table to lay out before any items are
    // recorded.
    host->runFrames(3);
    std::vector<PlacedItem> items;
    {
        const PlacedItems placed;
        host->runFrame();
        items = placed.items;
    }
    for (int device = 0; device < 2; ++device) {
        const std::string name = getXKeysDevice(device)->displayName();
        SCOPED_TRACE(name);
        // The check box is the first item with an id whose label is the row index, "0" or "1". The
        // name and the combo are searched only from there on, so the row's three items are found
        // in drawing order.
        const auto box = std::find_if(items.begin(), items.end(), [&](const PlacedItem& item) {
            return item.label == std::to_string(device) && item.id != 0;
        });
        ASSERT_NE(box, items.end());
        const auto text = std::find_if(box, items.end(), [&](const PlacedItem& item) { return item.label == name; });
        ASSERT_NE(text, items.end());
        const auto combo = std::find_if(text, items.end(), [](const PlacedItem& item) { return item.id != 0; });
        ASSERT_NE(combo, items.end());
        // Name, box and combo must have vertical centers within 0.5 of each other, so all three
        // sit on one line.
        EXPECT_NEAR(middleOf(*text), middleOf(*box), 0.5f);
        EXPECT_NEAR(middleOf(*text), middleOf(*combo), 0.5f);
    }
}

} // namespace
