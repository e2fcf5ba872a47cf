// The one gate of every write over a configuration or settings file: a file changed on disk after
// the plugin last read or wrote it is not written over by anything the pilot did not ask for, and
// one line names it. Each road that writes on its own is tried here: a settings write, the
// X-Touch Mini editor's close (its changes go to an AutoSave copy), the keypad's own writes and
// AutoSave.
#include "plugin/base/FileGate.h"
#include "plugin/base/FileStamp.h"
#include "plugin/config/ConfiguredAircraft.h"
#include "plugin/config/PilotFileWrite.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "plugin/streamdeck/SDConfiguration.h"
#include "tests/config/FileOperationsFixture.h"

#include <chrono>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FileGateTest : public FileOperationsFixture {
  protected:
    void SetUp() override {
        FileOperationsFixture::SetUp();
        forgetFileNotes();
    }

    // Rewritten in place as a text editor may: the same file, the same size, within the same tick
    // of the file system's clock as the read before it.
    static void editInPlace(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = readFile(file);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(0);
        out << text;
    }

    // Device 0, with an empty configuration until it loads its aircraft file.
    static XTouchDevice& addDevice(XTouchManager& manager) {
        manager.devices.push_back(std::make_unique<XTouchDevice>(0));
        XTouchDevice& device = *manager.devices.back();
        device.configuration = std::make_unique<XTouchConfiguration>();
        return device;
    }

    int linesWith(const std::string& text) const {
        int count = 0;
        for (const std::string& line : host->logLines()) {
            count += line.find(text) != std::string::npos;
        }
        return count;
    }

    static std::string refusal(const std::string& file) {
        return "[WARNING] Not written: " + file + " was changed on disk after Tovenal last read it; ";
    }

    std::vector<std::string> autoSaveCopies() const {
        std::vector<std::string> copies;
        for (const std::string& name : folderEntries(pluginFolder() + "AutoSave")) {
            copies.push_back(readFile(pluginFolder() + "AutoSave/" + name));
        }
        return copies;
    }
};

struct GateCase {
    const char* name;
    void (*change)(const std::string& file); // after the read
    bool passes;                             // a write the plugin asks for on its own
};

const GateCase kGateCases[] = {
    {"Unchanged", [](const std::string&) {}, true},
    {"SameBytesWrittenAgain", [](const std::string& file) { std::ofstream(file) << "LED_BRIGHTNESS 50\n"; },
     true},
    {"EditedInPlaceAtTheSameSize",
     [](const std::string& file) { std::ofstream(file) << "LED_BRIGHTNESS 77\n"; }, false},
    {"ReplacedByAnother",
     [](const std::string& file) {
         std::ofstream(file + ".new") << "LED_BRIGHTNESS 50\nLOAD_DELAY 2\n";
         fs::rename(file + ".new", file);
     },
     false},
    // Nothing is there to be written over.
    {"Removed", [](const std::string& file) { fs::remove(file); }, true},
};

// Each change, to a file just written and to one last written hours ago: only an old file's stamp
// is settled enough for the gate to trust it without reading the bytes.
class FileGateCaseTest : public FileGateTest, public testing::WithParamInterface<std::tuple<GateCase, bool>> {
  protected:
    static FileWriteResult writeUnasked(const std::string& file, WriteAsker asker = WriteAsker::Plugin) {
        PilotFileWrite write;
        write.path = file;
        write.asker = asker;
        write.instead = [] { return std::string("kept"); };
        return writePilotFile(write, [] { return std::string("LED_BRIGHTNESS 10\n"); });
    }
};

TEST_P(FileGateCaseTest, OnlyTheFileAsLastReadIsWrittenOverUnasked) {
    const GateCase& gate = std::get<0>(GetParam());
    const std::string file = writeFile("gate.ini", "LED_BRIGHTNESS 50\n");
    if (std::get<1>(GetParam())) {
        fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(3));
    }
    FileStamp stamp;
    ASSERT_TRUE(readFileStamp(file, stamp));
    noteFileRead(file, stamp, textDigest(readFile(file)));
    gate.change(file);
    const std::string before = fs::exists(file) ? readFile(file) : std::string();
    host->clearLog();
    EXPECT_EQ(writeUnasked(file).written(), gate.passes);
    EXPECT_EQ(readFile(file) == before, !gate.passes);
    EXPECT_EQ(linesWith(refusal(file) + "kept"), gate.passes ? 0 : 1);
    EXPECT_EQ(writeUnasked(file).written(), gate.passes) << "refused while the file stays as it is";
    EXPECT_LE(linesWith(refusal(file)), 1) << "said once while the file stays as it is";
    EXPECT_TRUE(writeUnasked(file, WriteAsker::Pilot).written()) << "what the pilot asks for goes";
}

INSTANTIATE_TEST_SUITE_P(Changes, FileGateCaseTest,
                         testing::Combine(testing::ValuesIn(kGateCases), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_HoursOld" : "_JustWritten");
                         });

TEST_F(FileGateTest, AFileNeverReadIsNotWrittenOverButOneWrittenSinceIs) {
    const std::string file = writeFile("never-read.ini", "LED_BRIGHTNESS 50\n");
    bool news = false;
    EXPECT_FALSE(passesFileGate(file, WriteAsker::Plugin, news));
    ASSERT_TRUE(writeTextFileWhole(file, "LED_BRIGHTNESS 60\n"));
    noteFileWritten(file, "LED_BRIGHTNESS 60\n");
    EXPECT_TRUE(passesFileGate(file, WriteAsker::Plugin, news));
    std::ofstream(file) << "LED_BRIGHTNESS 70\n";
    EXPECT_FALSE(passesFileGate(file, WriteAsker::Plugin, news)) << "changed after the plugin's write";
}

// Both settings files edited by hand after their read: a settings write leaves both as the pilot
// wrote them, a line naming each; the Settings window's Save, which the pilot asks for, writes.
TEST_F(FileGateTest, ASettingsWriteLeavesBothHandEditedSettingsFiles) {
    const std::string aircraftFile = writeFile("X-Keys_Demo.ini", "LED_BRIGHTNESS 50\nLOAD_DELAY 0\n");
    const std::string globalFile = writePluginFile("Tovenal.ini", "AUTO_SAVE 1\nLONG_PRESS_DELAY 250\n");
    ReadSettings(aircraftFile);
    editInPlace(aircraftFile, "LED_BRIGHTNESS 50", "LED_BRIGHTNESS 77");
    editInPlace(globalFile, "LONG_PRESS_DELAY 250", "LONG_PRESS_DELAY 777");
    const std::string aircraftEdit = readFile(aircraftFile);
    const std::string globalEdit = readFile(globalFile);
    GlobalSettings().blinkFrequency = 99; // changed in the plugin since
    host->clearLog();
    WriteSettings(std::string());
    EXPECT_EQ(readFile(aircraftFile), aircraftEdit);
    EXPECT_EQ(readFile(globalFile), globalEdit);
    EXPECT_EQ(linesWith(refusal(aircraftFile) + "its settings are read from it at the next load"), 1);
    EXPECT_EQ(linesWith(refusal(globalFile) + "its settings are read from it at the next load"), 1);
    ReadSettings(aircraftFile);
    EXPECT_EQ(GlobalSettings().ledBrightness.load(), 77) << "the file on disk won";
    EXPECT_EQ(GlobalSettings().longPressDelay.load(), 777);
    GlobalSettings().blinkFrequency = 99;
    editInPlace(aircraftFile, "LED_BRIGHTNESS 77", "LED_BRIGHTNESS 66");
    WriteSettings(std::string(), WriteAsker::Pilot);
    EXPECT_NE(readFile(aircraftFile).find("BLINK_FREQUENCY 99"), std::string::npos) << "the pilot's Save";
}

// The X-Touch Mini editor's close saves what changed: over a file changed on disk since its read
// it writes nothing, and the changes go to an AutoSave copy.
TEST_F(FileGateTest, TheXTouchEditorsCloseKeepsItsChangesInACopyInsteadOfWritingOverAHandEdit) {
    host->setAircraft("Aircraft/Demo/Demo.acf");
    takeAircraftFromXPlane();
    XTouchConfiguration saved;
    saved.buttons[0].name = "From the file";
    const std::string file = writeFile(
        "X-Touch-0_Demo.json", nlohmann::json{{"X-TOUCH-MINI CONFIGURATION", saved.toJson()}}.dump(4));
    XTouchManager manager;
    XTouchDevice& device = addDevice(manager);
    ASSERT_TRUE(device.loadForAircraft());
    device.configuration->buttons[1].name = "Edited in the editor";
    editInPlace(file, "From the file", "From the hand");
    const std::string handEdit = readFile(file);
    host->clearLog();
    manager.saveChanged();
    EXPECT_EQ(readFile(file), handEdit);
    EXPECT_EQ(linesWith(refusal(file) + "the changes are kept in an AutoSave copy: " + pluginFolder() +
                        "AutoSave/"),
              1);
    const std::vector<std::string> copies = autoSaveCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0].find("Edited in the editor"), std::string::npos);
    EXPECT_TRUE(device.hasUnsavedChanges()) << "a copy is no save of the file";
    manager.saveEdited();
    EXPECT_NE(readFile(file).find("Edited in the editor"), std::string::npos) << "the editor's Save writes";
    device.configuration->buttons[1].name = "Saved by the pilot";
    manager.saveAll(false);
    EXPECT_NE(readFile(file).find("Saved by the pilot"), std::string::npos) << "the editor's Save writes";
}

// With no AutoSave folder to be had, the close's line says the changes could not be kept; they
// stay in the editor, unsaved.
TEST_F(FileGateTest, TheXTouchEditorsCloseSaysWhenItsCopyCouldNotBeWritten) {
    host->setAircraft("Aircraft/Demo/Demo.acf");
    takeAircraftFromXPlane();
    const std::string file =
        writeFile("X-Touch-0_Demo.json",
                  nlohmann::json{{"X-TOUCH-MINI CONFIGURATION", XTouchConfiguration().toJson()}}.dump(4));
    writePluginFile("AutoSave", "a file where the folder would be");
    XTouchManager manager;
    XTouchDevice& device = addDevice(manager);
    ASSERT_TRUE(device.loadForAircraft());
    device.configuration->buttons[1].name = "Edited in the editor";
    std::ofstream(file, std::ios::app) << "\n";
    host->clearLog();
    manager.saveChanged();
    EXPECT_EQ(linesWith(refusal(file) + "the changes could not be kept in an AutoSave copy either"), 1)
        << host->logText();
    EXPECT_EQ(linesWith("kept in an AutoSave copy:"), 0);
    EXPECT_TRUE(device.hasUnsavedChanges());
}

// A dated copy keeps a configuration's edits but is no save of its file, whatever its kind.
TEST_F(FileGateTest, AnAutoSaveCopyLeavesEveryKindOfConfigurationUnsaved) {
    host->setAircraft("Aircraft/Demo/Demo.acf");
    takeAircraftFromXPlane();
    configuration().setPath(path("X-Keys_Demo.json"));
    ASSERT_TRUE(loadKeyPadConfiguration(configuration()));
    configuration().configurationComments = "Copied";
    EXPECT_TRUE(autoSaveConfiguration(configuration()).empty());
    EXPECT_TRUE(hasUnsavedChanges(configuration())) << "keypad";

    SDConfiguration streamDeck;
    streamDeck.keys.resize(1);
    streamDeck.keys[0].name = "Copied";
    ASSERT_TRUE(streamDeck.save(std::string(), true));
    EXPECT_TRUE(streamDeck.hasUnsavedChanges()) << "Stream Deck";

    XTouchDevice device(0);
    device.configuration = std::make_unique<XTouchConfiguration>();
    device.lastSavedText = device.configuration->toText();
    device.configuration->buttons[1].name = "Copied";
    ASSERT_TRUE(device.writeAutoSaveCopy());
    EXPECT_TRUE(device.hasUnsavedChanges()) << "X-Touch Mini";
    EXPECT_EQ(autoSaveCopies().size(), 3u);
}

// The keypad configuration: AutoSave copies its edits beside a hand-edited file and leaves the
// file as it is; a write of the plugin's own over the file is refused; the pilot's Save writes.
TEST_F(FileGateTest, TheKeypadsAutoSaveAndOwnWritesLeaveAHandEditedFile) {
    const std::string file = path("X-Keys_Demo.json");
    configuration().setPath(file);
    ASSERT_TRUE(loadKeyPadConfiguration(configuration()));
    configuration().configurationComments = "Edited in the editor";
    editInPlace(file, "Demo configuration", "Hand configuration");
    const std::string handEdit = readFile(file);
    host->clearLog();
    autoSaveIfChanged(configuration());
    EXPECT_FALSE(saveConvertedConfiguration(configuration()).empty());
    EXPECT_EQ(readFile(file), handEdit);
    EXPECT_EQ(linesWith(refusal(file)), 1);
    const std::vector<std::string> copies = autoSaveCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0].find("Edited in the editor"), std::string::npos);
    EXPECT_TRUE(saveConfiguration(configuration()).empty());
    EXPECT_NE(readFile(file).find("Edited in the editor"), std::string::npos) << "the pilot's Save";
}

} // namespace
