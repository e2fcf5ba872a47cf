// Edits nobody saved when the configurations go: at an aircraft change, a reload the pilot asks
// for and the Plugin Admin's disable, with AutoSave on every edited configuration is copied, with
// it off the pilot is told what was dropped.
#include "PluginFixture.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/core/FrameLoop.h"
#include "plugin/streamdeck/StreamDeckManager.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

class UnsavedEdits : public PluginFixture {
  protected:
    void SetUp() override {
        PluginFixture::SetUp();
        host->runFrames(2); // the aircraft's configuration loaded
    }

    void TearDown() override {
        keypadEditorUsed = false;
        streamDeckEditorUsed = false;
        PluginFixture::TearDown();
    }

    // The aircraft's configuration edited, and one made by File > New and edited, as the editor
    // leaves them.
    static void editTwoConfigurations() {
        KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
        KeyPadConfiguration& made = manager.addConfiguration();
        made = *manager.getConfiguration(0);
        made.setPath(std::string());
        made.unit(0).key(0, 0).Name = "new";
        manager.getConfiguration(0)->unit(0).key(0, 0).Name = "edited";
        keypadEditorUsed = true;
    }

    std::set<std::string> autoSaveCopies() const {
        std::set<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(pluginFolder() + "AutoSave", error)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    std::vector<std::string> warningLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : host->logLines()) {
            if (line.find("[WARNING] The unsaved") != std::string::npos) {
                lines.push_back(line.substr(0, line.find_last_not_of('\n') + 1));
            }
        }
        return lines;
    }

    std::string keypadFile() const { return aircraftFolder() + "X-Keys_Demo.json"; }

    // The copies whose names end so.
    long copiesEnding(const std::string& end) const {
        const std::set<std::string> copies = autoSaveCopies();
        return std::count_if(copies.begin(), copies.end(), [&end](const std::string& name) {
            return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
        });
    }

    // Another aircraft loaded and its configurations read, with no load delay.
    void changeAircraftAndWaitForTheReload() {
        const double loads = host->getDataRef("QNT/Tovenal/ConfigLoadCounter");
        host->changeAircraft("Aircraft/Demo/Demo.acf");
        for (int frame = 0; frame < 10000 && host->getDataRef("QNT/Tovenal/ConfigLoadCounter") == loads;
             ++frame) {
            host->runFrame();
        }
        ASSERT_NE(host->getDataRef("QNT/Tovenal/ConfigLoadCounter"), loads) << host->logText();
    }
};

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(UnsavedEdits, AutoSaveOnCopiesEveryEditedConfigurationAtTheDisable) {
    GlobalSettings().autoSave = true;
    editTwoConfigurations();
    host->disablePlugin(pluginId);
    const std::set<std::string> copies = autoSaveCopies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(std::count_if(copies.begin(), copies.end(),
                            [](const std::string& name) { return endsWith(name, "_New.json"); }),
              1);
    EXPECT_EQ(std::count_if(copies.begin(), copies.end(),
                            [](const std::string& name) { return endsWith(name, "_X-Keys_Demo.json"); }),
              1);
}

TEST_F(UnsavedEdits, AutoSaveOffNamesWhatTheDisableDropped) {
    GlobalSettings().autoSave = false;
    editTwoConfigurations();
    host->disablePlugin(pluginId);
    EXPECT_TRUE(autoSaveCopies().empty());
    const std::string dropped = " were dropped: the Auto Save setting is off";
    EXPECT_EQ(
        warningLines(),
        (std::vector<std::string>{
            "Tovenal: [WARNING] The unsaved changes of the keypad configuration " + keypadFile() + dropped,
            "Tovenal: [WARNING] The unsaved changes of the keypad configuration New" + dropped}));
}

TEST_F(UnsavedEdits, AutoSaveOffWarnsInABoxAtAnAircraftChange) {
    GlobalSettings().autoSave = false;
    editTwoConfigurations();
    host->changeAircraft("Aircraft/Demo/Demo.acf");
    for (int frame = 0; frame < 100 && host->findWindow("Warning") == nullptr; ++frame) {
        host->runFrame();
    }
    EXPECT_NE(host->findWindow("Warning"), nullptr) << host->logText();
    EXPECT_TRUE(autoSaveCopies().empty());
}

// The edits of a configuration that stays open across an aircraft change are still unsaved after
// its copy then: the disable copies them again, though no editor was drawn since.
TEST_F(UnsavedEdits, AConfigurationKeptOpenAcrossAnAircraftChangeIsCopiedAgainAtTheDisable) {
    GlobalSettings().autoSave = true;
    editTwoConfigurations();
    changeAircraftAndWaitForTheReload();
    EXPECT_EQ(copiesEnding("_X-Keys_Demo.json"), 1);
    EXPECT_EQ(copiesEnding("_New.json"), 1) << "the one made by File > New, copied at the change too";
    host->disablePlugin(pluginId);
    EXPECT_EQ(copiesEnding("_New.json"), 2) << "copied again at the disable";
}

// "Reload_Configuration" keeps what the keypad and Stream Deck editors changed as an aircraft
// change does, also within a load delay: copies with AutoSave on, named lines with it off.
TEST_F(UnsavedEdits, TheReloadCommandKeepsEditsAsAnAircraftChangeDoes) {
    const struct {
        bool autoSave;
        bool duringLoadDelay;
    } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.autoSave ? "AutoSave on" : "AutoSave off") +
                     (c.duringLoadDelay ? ", in a load delay" : ""));
        std::filesystem::remove_all(pluginFolder() + "AutoSave");
        host->clearLog();
        editTwoConfigurations();
        SDConfiguration& streamDeck = StreamDeckManager::getInstance()->getConfiguration();
        streamDeck.comments = "edited";
        streamDeckEditorUsed = true;
        GlobalSettings().autoSave = c.autoSave;
        if (c.duringLoadDelay) {
            GlobalSettings().loadDelay = 5;
            host->changeAircraft("Aircraft/Demo/Demo.acf");
            host->runFrames(10);
            ASSERT_EQ(getReloadState(), kReloadWaiting);
        }
        host->commandOnce("QNT/Tovenal/Reload_Configuration");
        host->runFrame();
        ASSERT_FALSE(streamDeck.hasUnsavedChanges()) << "read again";
        if (c.autoSave) {
            EXPECT_EQ(copiesEnding("_X-Keys_Demo.json"), 1);
            EXPECT_EQ(copiesEnding("_New.json"), 1);
            EXPECT_EQ(copiesEnding("_Tovenal-SD_Demo.json"), 1);
            EXPECT_TRUE(warningLines().empty());
        } else {
            const std::string dropped = " were dropped: the Auto Save setting is off";
            EXPECT_TRUE(autoSaveCopies().empty());
            EXPECT_EQ(warningLines(),
                      (std::vector<std::string>{
                          "Tovenal: [WARNING] The unsaved changes of the keypad configuration " +
                              keypadFile() + dropped,
                          "Tovenal: [WARNING] The unsaved changes of the Stream Deck configuration " +
                              aircraftFolder() + "Tovenal-SD_Demo.json" + dropped}));
        }
        // Whatever the delayed reload still reads, nothing of this case is left for the next.
        GlobalSettings().loadDelay = 0;
        host->runFrames(10);
        KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
        while (manager.getConfigurationCount() > 1) {
            manager.removeConfiguration(manager.getConfigurationCount() - 1);
        }
        keypadEditorUsed = false;
        streamDeckEditorUsed = false;
    }
}

} // namespace
