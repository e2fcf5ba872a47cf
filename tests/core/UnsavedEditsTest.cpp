// Keypad edits nobody saved when the configurations go: at an aircraft change and at the Plugin
// Admin's disable, with AutoSave on every edited configuration is copied, with it off the pilot
// is told what was dropped.
#include "PluginFixture.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/config/AircraftConfiguration.h"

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

} // namespace
