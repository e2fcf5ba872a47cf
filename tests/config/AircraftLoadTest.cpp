// Which keypad configuration the user's aircraft gets: its own file, the plugin's default file
// or its converted legacy files; through the plugin in the simulator and called directly.
#include "plugin/base/Utilities.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/config/ConfigLoadCounter.h"
#include "plugin/core/FrameLoop.h"
#include "plugin/core/PluginDatarefs.h"
#include "tests/config/FileOperationsFixture.h"
#include "tests/core/PluginFixture.h"

namespace {

using nlohmann::json;

// ---- The whole plugin in the simulator ----

class AircraftLoadPluginTest : public PluginFixture {
  protected:
    std::string aircraftFile() const { return aircraftFolder() + "X-Keys_Demo.json"; }
    std::string defaultFile() const { return pluginFolder() + "X-Keys.json"; }

    // A version 3 document with one named unit and one named key. It is dumped with an indent of 4
    // so the default file can later be compared byte for byte, showing that the save left it
    // untouched.
    static std::string defaultConfiguration() {
        json document;
        document["Tovenal Configuration"]["Json Version"] = 3;
        document["Tovenal Configuration"]["UNITS"]["0"]["Name"] = "Default Panel";
        document["Tovenal Configuration"]["UNITS"]["0"]["SHIFT"]["0"]["KEYS"]["0"]["Name"] = "Default key";
        return document.dump(4);
    }

    // The dataref is read as a number and truncated to int.
    int loadCounter() { return static_cast<int>(host->getDataRef("QNT/Tovenal/ConfigLoadCounter")); }
};

TEST_F(AircraftLoadPluginTest, PlaneLoadedMessageLoadsTheAircraftsOwnFile) {
    host->runFrames(3);
    EXPECT_EQ(getCurrentUnit(0)->Name, "Demo Panel");
    const int loads = loadCounter();

    // After the mark, the plane-loaded message reloads the aircraft's file. The counter must rise
    // by exactly two, and the snapshot keeps the text as it was read.
    markConfiguration();
    host->planeLoaded();
    host->runFrames(3);
    EXPECT_EQ(getCurrentKey(0, 0, 0)->Name, "Battery");
    EXPECT_EQ(loadCounter(), loads + 2) << "selecting configuration 0 and loading it raise it once each";
    const KeyPadConfiguration& main = KeyPadConfigurationManager::getInstance()->getMainConfiguration();
    EXPECT_EQ(main.filePath, aircraftFile());
    EXPECT_NE(main.snapshot.find("\"Name\": \"Demo Panel\""), std::string::npos);
    for (const std::string& line : host->logLines())
        EXPECT_EQ(line.find("Did not find"), std::string::npos) << line;
}

class DefaultFileTest : public AircraftLoadPluginTest {
  protected:
    // The aircraft's own file is removed and a default file is written in the plugin folder, so
    // the load must fall back to the default.
    void prepare() override {
        std::filesystem::remove(aircraftFile());
        writeFile(defaultFile(), defaultConfiguration());
    }
};

TEST_F(DefaultFileTest, WithoutTheAircraftsFileTheDefaultIsAppendedAndSaveWritesTheAircraftsFile) {
    host->runFrames(2);
    EXPECT_TRUE(logHasLine("Tovenal: Did not find: " + aircraftFile()));
    EXPECT_TRUE(logHasLine("Tovenal: Appending: " + defaultFile()));
    EXPECT_EQ(getCurrentUnit(0)->Name, "Default Panel");
    const KeyPadConfiguration& main = KeyPadConfigurationManager::getInstance()->getMainConfiguration();
    // The content came from the default file, yet both the file path and the opened path name the
    // aircraft's file, so a save targets the aircraft and not the default.
    EXPECT_EQ(main.filePath, aircraftFile());
    EXPECT_EQ(main.openedPath, aircraftFile());
    EXPECT_FALSE(hasUnsavedChanges(KeyPadConfigurationManager::getInstance()->getMainConfiguration()))
        << "what the load read is no edit";

    // An empty path saves to the configuration's own path.
    saveCurrentConfiguration(std::string());
    EXPECT_NE(readFile(aircraftFile()).find("Default key"), std::string::npos);
    EXPECT_EQ(readFile(defaultFile()), defaultConfiguration());
}

class DottedAircraftTest : public AircraftLoadPluginTest {
  protected:
    // The aircraft file is "A.B.acf", so only "A" up to its first dot names the files;
    // "X-Keys_A.json" is written for the load to find.
    void prepare() override {
        std::filesystem::create_directories(host->root() + "Aircraft/A");
        writeFile(host->root() + "Aircraft/A/A.B.acf", "acf");
        json document;
        document["Tovenal Configuration"]["UNITS"]["0"]["Name"] = "Aircraft A";
        writeFile(host->root() + "Aircraft/A/X-Keys_A.json", document.dump(4));
        host->setAircraft("Aircraft/A/A.B.acf");
    }
};

TEST_F(DottedAircraftTest, TheNameBeforeTheFirstDotNamesEveryAircraftFile) {
    const std::string folder = host->root() + "Aircraft/A/";
    EXPECT_EQ(getAircraftConfigurationPath(kLegacyNumericKeypadFile), folder + "Tovenal_A.csv");
    EXPECT_EQ(getAircraftConfigurationPath(kLegacyKeyDefinitionFile), folder + "X-Keys_A.csv");
    EXPECT_EQ(getAircraftConfigurationPath(kLegacySettingsFile), folder + "Tovenal_A.ini");
    EXPECT_EQ(getAircraftConfigurationPath(kKeypadConfigurationFile), folder + "X-Keys_A.json");
    // 4 is past the four file kinds tried above, so it gives an empty path.
    EXPECT_EQ(getAircraftConfigurationPath(4), "");

    host->runFrames(2);
    EXPECT_EQ(getCurrentUnit(0)->Name, "Aircraft A");
}

// A pipe in place of the legacy key file beside the aircraft's JSON file: opened with a blocking
// stream it would hold X-Plane at the first load for good.
class LegacyKeyPipeTest : public AircraftLoadPluginTest {
  protected:
    // Without its own keypad list the aircraft's legacy key file is looked for.
    void prepare() override {
        // Without the numeric keypad file the legacy key file is looked for. A FIFO takes its
        // place, and opening a FIFO for reading with no writer would block.
        std::filesystem::remove(aircraftFolder() + "Tovenal_Demo.csv");
        ASSERT_EQ(mkfifo((aircraftFolder() + "X-Keys_Demo.csv").c_str(), 0644), 0);
    }
};

TEST_F(LegacyKeyPipeTest, ThePipeBesideTheJsonFileLeavesTheLoadToEnd) {
    // The JSON file must come through the load unchanged, and the pipe must still be a FIFO
    // afterwards rather than being replaced by a file.
    const std::string json = readFile(aircraftFile());
    host->runFrames(3);
    EXPECT_EQ(getCurrentUnit(0)->Name, "Demo Panel");
    EXPECT_EQ(readFile(aircraftFile()), json);
    struct stat pipe {};
    ASSERT_EQ(lstat((aircraftFolder() + "X-Keys_Demo.csv").c_str(), &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
}

// ---- Called directly ----

class AircraftLoadTest : public FileOperationsFixture {
  protected:
    // The main configuration points at the aircraft's JSON path, which is the same file that
    // writeFile reaches by its bare name here.
    void SetUp() override {
        FileOperationsFixture::SetUp();
        manager->getMainConfiguration().setPath(getAircraftConfigurationPath(kKeypadConfigurationFile));
    }

    std::string aircraftFile() const { return path("X-Keys_Demo.json"); }
};

TEST_F(AircraftLoadTest, AFailedReadGivesMinusOneKeepsWhatWasReadAndStillCountsTheLoad) {
    json document = namedKeysDocument("Read", {"first"});
    // Unit 9 makes the read fail. The key read before the failure stays, the load counter still
    // rises, and the errors window opens once.
    document["Tovenal Configuration"]["UNITS"]["9"]["Name"] = "no such unit";
    writeFile("X-Keys_Demo.json", document.dump(4));
    const int loads = getConfigLoadCounter();

    EXPECT_EQ(loadAircraftConfiguration(std::string(), true), -1);
    EXPECT_EQ(getConfigLoadCounter(), loads + 1);
    EXPECT_EQ(getCurrentKey(0, 0, 0)->Name, "first");
    EXPECT_EQ(logWindows, std::vector<std::string>{kConfigurationErrorsTitle});

    // Text that is not JSON also gives -1, and it is counted as a load as well.
    writeFile("X-Keys_Demo.json", "{ not json");
    EXPECT_EQ(loadAircraftConfiguration(std::string(), true), -1);
    EXPECT_EQ(getConfigLoadCounter(), loads + 2);
}

TEST_F(AircraftLoadTest, TheResetFlagDecidesWhetherConfigurationZeroStartsEmpty) {
    std::filesystem::remove(aircraftFile());
    // Key 0 of the default file has an empty name and key 1 is named. Without reset, the existing
    // key 0 "kept" survives; with reset it is emptied first, while key 1 comes from the default
    // either way.
    writePluginFile("X-Keys.json", namedKeysDocument("Default", {"", "from default"}).dump(4));
    getCurrentKey(0, 0, 0)->Name = "kept";

    EXPECT_EQ(loadAircraftConfiguration(std::string(), false), 0);
    EXPECT_EQ(getCurrentKey(0, 0, 0)->Name, "kept");
    EXPECT_EQ(getCurrentKey(0, 0, 1)->Name, "from default");

    EXPECT_EQ(loadAircraftConfiguration(std::string(), true), 0);
    EXPECT_EQ(getCurrentKey(0, 0, 0)->Name, "");
    EXPECT_EQ(getCurrentKey(0, 0, 1)->Name, "from default");
}

// No JSON file anywhere: the legacy files are converted and saved as the aircraft's JSON file.
class LegacyConversionTest : public AircraftLoadTest {
  protected:
    void SetUp() override {
        AircraftLoadTest::SetUp();
        std::filesystem::remove(aircraftFile());
        setLegacyKeyDefinitionReader(
            [this](KeyPadConfiguration& configuration, const std::string& source, bool*) {
                readPaths.push_back(source);
                configuration.unit(0).key(0, 3).Name = "legacy key";
                return readerResult;
            });
    }

    std::vector<std::string> readPaths;
    int readerResult = 12;
};

TEST_F(LegacyConversionTest, LegacyKeysAndVirtualKeypadsBecomeTheAircraftsJsonFile) {
    // Records 1 and 3: index, left, top, right, bottom, unit, device type, font, font and LED
    // intensity, hover, on top, rows, columns, undefined keys, right-click drag, maximized.
    writeFile("Tovenal_Demo.ini", "VIRTUAL_DEVICE 1 0 0 100 100 2 3 5 0 0 0 0 4 6 0 0 0\n"
                                  "VIRTUAL_DEVICE 3 0 0 100 100 7 1 9 0 0 0 0 16 8 0 0 0\n");

    // The reader's 12 comes back as the load's result; record 1 gives unit 2, font 5 and a grid of
    // 4 by 6, and record 3 gives unit 7 and 16 rows.
    EXPECT_EQ(loadAircraftConfiguration(std::string(), true), 12);
    EXPECT_EQ(readPaths, std::vector<std::string>{path("X-Keys_Demo.csv")});
    const std::vector<VirtualDeviceLayout>& layouts = manager->getMainConfiguration().virtualDeviceLayouts;
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[0].Name, "Virtual Device 1");
    EXPECT_EQ(layouts[0].initialUnitNumber, 2);
    // Device type 3 in the record is expected to read as the custom layout.
    EXPECT_EQ(layouts[0].deviceType, VirtualDeviceLayout::kCustom);
    EXPECT_EQ(layouts[0].font, 5);
    EXPECT_EQ(layouts[0].rows, 4);
    EXPECT_EQ(layouts[0].columns, 6);
    EXPECT_EQ(layouts[1].Name, "Virtual Device 3");
    EXPECT_EQ(layouts[1].initialUnitNumber, 7);
    EXPECT_EQ(layouts[1].rows, 16);

    EXPECT_EQ(sniffConfigurationFileType(aircraftFile()), kJsonFileType);
    const std::string saved = readFile(aircraftFile());
    EXPECT_NE(saved.find("legacy key"), std::string::npos);
    EXPECT_NE(saved.find("Virtual Device 3"), std::string::npos);
}

TEST_F(LegacyConversionTest, AGivenLegacyPathIsReadAndAFailedReadStillSavesTheAircraftsFile) {
    readerResult = -1;
    // A given legacy path is read instead of the default name. A failed read still writes the
    // aircraft's JSON file, and with no settings file no layouts are made.
    EXPECT_EQ(loadAircraftConfiguration("/elsewhere/keys.csv", true), -1);
    EXPECT_EQ(readPaths, std::vector<std::string>{"/elsewhere/keys.csv"});
    EXPECT_TRUE(fileExists(aircraftFile()));
    EXPECT_TRUE(manager->getMainConfiguration().virtualDeviceLayouts.empty());
}

// A legacy key file that is there but cannot be read is no conversion of nothing: its JSON file
// would hide it for good.
TEST_F(LegacyConversionTest, AnUnreadableLegacyKeyFileIsNotConvertedAndIsTriedAgainAtTheNextLoad) {
    const std::string legacy = path("X-Keys_Demo.csv");
    // Two kinds of file that are there but are not regular files: a FIFO and a folder. Each is
    // removed before the next is tried.
    const std::function<void()> makes[] = {
        [&] { ASSERT_EQ(mkfifo(legacy.c_str(), 0644), 0); },
        [&] { std::filesystem::create_directory(legacy); },
    };
    for (const auto& make : makes) {
        make();
        host->clearLog();
        EXPECT_EQ(loadAircraftConfiguration(std::string(), true), -1);
        EXPECT_TRUE(logHas("[ERROR] Not a regular file, not read: " + legacy)) << host->logText();
        EXPECT_TRUE(readPaths.empty()) << "nothing converted";
        EXPECT_FALSE(std::filesystem::exists(aircraftFile()));
        std::filesystem::remove(legacy);
    }

    // Once a regular file stands at the same path, the reader is called, the load returns 12, and
    // the JSON file is written.
    writeFile("X-Keys_Demo.csv", "Label,Bank 1 Blink\n");
    EXPECT_EQ(loadAircraftConfiguration(std::string(), true), 12);
    EXPECT_EQ(readPaths, std::vector<std::string>{legacy});
    EXPECT_NE(readFile(aircraftFile()).find("legacy key"), std::string::npos);
}

} // namespace
