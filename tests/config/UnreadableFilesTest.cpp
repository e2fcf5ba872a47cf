// Files the plugin reads that are there but cannot be read: a link to a file that is gone (a
// shared folder offline), a link loop, a file without read permission. Each is named with its
// cause when it is read, and nothing the plugin writes ever replaces it.
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/config/LegacyKeyFile.h"
#include "plugin/config/UnloadedFiles.h"
#include "plugin/config/VistrelFiles.h"
#include "tests/config/FileOperationsFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct UnreadableCase {
    const char* name;
    const char* cause;
    std::function<void(const std::string& path)> make;
    bool needsUnprivilegedUser; // the super-user reads any file, whatever its mode
};

const UnreadableCase kUnreadableCases[] = {
    {"LinkToAMissingFile", "a link to a missing file",
     [](const std::string& path) { std::filesystem::create_symlink(path + ".offline/gone.json", path); },
     false},
    {"LinkLoop", "a link loop", [](const std::string& path) { std::filesystem::create_symlink(path, path); },
     false},
    {"NoReadPermission", "permission denied",
     [](const std::string& path) {
         std::ofstream(path) << "LED_BRIGHTNESS 100\n";
         std::filesystem::permissions(path, std::filesystem::perms::owner_write);
     },
     true},
};

void PrintTo(const UnreadableCase& unreadable, std::ostream* out) {
    *out << unreadable.name;
}

// What the test made at the path, to compare with what is there after: where a link leads, or
// the bytes and mode of a file.
std::string unreadableState(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_symlink(path, error))
        return "link to " + std::filesystem::read_symlink(path, error).string();
    std::filesystem::permissions(path, std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::add);
    std::ifstream in(path, std::ios::binary);
    std::string state((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::permissions(path, std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::remove);
    return "file " + state;
}

class UnreadableFilesTest : public FileOperationsFixture,
                            public ::testing::WithParamInterface<UnreadableCase> {
  protected:
    void SetUp() override {
        FileOperationsFixture::SetUp();
        if (GetParam().needsUnprivilegedUser && ::geteuid() == 0)
            GTEST_SKIP() << "runs as the super-user, who reads a file without read permission; the xpsim "
                            "program test FileFaultsProgram runs this case as another user";
    }

    // Makes the path unreadable and returns what is there.
    std::string breakFile(const std::string& file) const {
        std::filesystem::remove(file);
        GetParam().make(file);
        return unreadableState(file);
    }

    std::string unableToRead(const std::string& file) const {
        return "[ERROR] Unable to read " + file + " (" + GetParam().cause + ")";
    }

    std::size_t timesLogged(const std::string& line) const {
        const std::vector<std::string> lines = logLines();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& logged) {
                return logged == line || logged == line + "\n";
            }));
    }
};

TEST_P(UnreadableFilesTest, AKeypadConfigurationIsNamedAtLoadAndNoSaveReplacesIt) {
    const std::string file = path("X-Keys_Demo.json");
    const std::string before = breakFile(file);
    configuration().setPath(file);
    host->clearLog();
    EXPECT_FALSE(loadKeyPadConfiguration(configuration()));
    EXPECT_EQ(timesLogged(unableToRead(file)), 1u) << host->logText();
    EXPECT_TRUE(fileDidNotLoad(file));
    takeBoxes();

    getCurrentKey(0, 0, 0)->Name = "edited";
    saveCurrentConfiguration(std::string());
    const std::vector<MessageBoxRequest> asked = takeBoxes();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Warning");
    EXPECT_EQ(asked[0].callback, nullptr) << "nothing to agree to: the file is not replaced";
    EXPECT_EQ(asked[0].text.find("replaces"), std::string::npos) << asked[0].text;
    EXPECT_NE(asked[0].text.find(GetParam().cause), std::string::npos) << asked[0].text;
    EXPECT_TRUE(logHas("[ERROR] Not replaced: " + file + " did not load (" + GetParam().cause +
                       "); nothing was saved"))
        << host->logText();

    // A save that does not ask, as the "Ok" of an earlier box would run it, is refused all the same.
    EXPECT_NE(saveConfiguration(configuration()).find(std::string("(") + GetParam().cause + ")"),
              std::string::npos)
        << host->logText();
    EXPECT_EQ(unreadableState(file), before);
}

// The settings are read and written several times a load: the file is named once a load, with
// its cause, and the settings in force are never written over it.
TEST_P(UnreadableFilesTest, ASettingsFileIsNamedOnceALoadAndNeverWritten) {
    for (const std::string& file : {path("X-Keys_Demo.ini"), pluginFolder() + "Tovenal.ini"}) {
        SCOPED_TRACE(file);
        const std::string before = breakFile(file);
        host->clearLog();
        for (int load = 1; load <= 2; ++load) {
            for (int read = 0; read < 3; ++read) {
                ReadSettings(path("X-Keys_Demo.ini"));
                GlobalSettings().ledBrightness = 17 + read;
                WriteSettings(std::string());
            }
            settingsLoadFinished();
            EXPECT_EQ(timesLogged(unableToRead(file)), static_cast<std::size_t>(load)) << host->logText();
        }
        EXPECT_EQ(host->logText().find("Unable to create"), std::string::npos) << host->logText();
        EXPECT_EQ(unreadableState(file), before);
        std::filesystem::remove(file);
    }
}

TEST_P(UnreadableFilesTest, ACameraFileIsNamedAndKept) {
    const std::string file = path("Vistrel_Demo.csv");
    const std::string before = breakFile(file);
    host->clearLog();
    EXPECT_FALSE(loadAircraftFile(configuration().vistrelConfiguration));
    EXPECT_EQ(timesLogged(unableToRead(file)), 1u) << host->logText();
    EXPECT_EQ(unreadableState(file), before);
}

class UnreadableLegacyFilesTest : public UnreadableFilesTest {
  protected:
    void SetUp() override {
        UnreadableFilesTest::SetUp();
        if (IsSkipped())
            return;
        setLegacyKeyDefinitionReader(loadLegacyXKeysCsv);
        manager->getMainConfiguration().setPath(getAircraftConfigurationPath(kKeypadConfigurationFile));
        std::filesystem::remove(path("X-Keys_Demo.json"));
    }

  public:
    static std::string keyLines(const std::string& name, int key) {
        return "Label,Notes,Unit,Shift,Key,Logic Dataref,Scale,Bank 1 Blink,Blue Blink,Red On,Red "
               "Blink,Command "
               "Test,Default Commands,True Commands,Default Speech,True Speech,Numeric "
               "Dataref,Multiply,Min,Max,"
               "Increment,Numeric Speech,Font,Key Colors,Label Text,Font Colors,Unit Name\n" +
               name + ",,0,," + std::to_string(key) + ",,,,,,,,,,,,,,,,,,,,,,\n";
    }
};

// Converted without it, the JSON file would hide the legacy files and their keys for good.
TEST_P(UnreadableLegacyFilesTest, AConversionMissingAnIncludeWritesNoConfiguration) {
    writeFile("X-Keys_Demo.csv", keyLines("Main", 1) + "#INCLUDE shared.csv\n");
    breakFile(writePluginFile("include/shared.csv", ""));
    host->clearLog();
    EXPECT_EQ(loadAircraftConfiguration(std::string(), true), -1);
    EXPECT_TRUE(logHas(unableToRead(pluginFolder() + "include/shared.csv"))) << host->logText();
    EXPECT_TRUE(logHas("[ERROR] Not converted: the include files of " + path("X-Keys_Demo.csv") +
                       " were not all read; " + path("X-Keys_Demo.json") +
                       " is not written, and the next load converts the legacy files again"))
        << host->logText();
    EXPECT_FALSE(std::filesystem::exists(path("X-Keys_Demo.json")));
}

TEST_P(UnreadableLegacyFilesTest, AnOldKeyFileIsNamedAndNotConverted) {
    const std::string before = breakFile(path("X-Keys_Demo.csv"));
    host->clearLog();
    EXPECT_EQ(loadAircraftConfiguration(std::string(), true), -1);
    EXPECT_EQ(timesLogged(unableToRead(path("X-Keys_Demo.csv"))), 1u) << host->logText();
    EXPECT_FALSE(std::filesystem::exists(path("X-Keys_Demo.json")));
    EXPECT_EQ(unreadableState(path("X-Keys_Demo.csv")), before);
}

// The plugin's default file, read for an aircraft without its own: named, and Save As Default
// does not replace it.
TEST_P(UnreadableLegacyFilesTest, TheDefaultKeypadFileIsNamedAndKept) {
    const std::string defaultFile = pluginFolder() + "X-Keys.json";
    const std::string before = breakFile(defaultFile);
    host->clearLog();
    EXPECT_EQ(loadAircraftConfiguration(std::string(), true), -1);
    EXPECT_EQ(timesLogged(unableToRead(defaultFile)), 1u) << host->logText();
    EXPECT_TRUE(fileDidNotLoad(defaultFile));
    EXPECT_FALSE(std::filesystem::exists(path("X-Keys_Demo.json"))) << "nothing converted in its place";
    EXPECT_EQ(unreadableState(defaultFile), before);
}

const auto unreadableCaseName = [](const ::testing::TestParamInfo<UnreadableCase>& info) {
    return std::string(info.param.name);
};

INSTANTIATE_TEST_SUITE_P(Files, UnreadableFilesTest, ::testing::ValuesIn(kUnreadableCases),
                         unreadableCaseName);
INSTANTIATE_TEST_SUITE_P(Files, UnreadableLegacyFilesTest, ::testing::ValuesIn(kUnreadableCases),
                         unreadableCaseName);

// A folder in a configuration's place is no file to replace: no box offers it, and a save that
// does not ask names why it wrote nothing.
class UnreadableFolderTest : public FileOperationsFixture {};

TEST_F(UnreadableFolderTest, AFolderInPlaceOfAConfigurationIsNeverOfferedForReplacing) {
    const std::string folder = path("X-Keys_Demo.json");
    std::filesystem::remove(folder);
    std::filesystem::create_directories(folder);
    configuration().setPath(folder);
    EXPECT_FALSE(loadKeyPadConfiguration(configuration()));
    takeBoxes();
    saveCurrentConfiguration(std::string());
    const std::vector<MessageBoxRequest> asked = takeBoxes();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].callback, nullptr);
    EXPECT_EQ(asked[0].text.find("Saving now replaces it"), std::string::npos) << asked[0].text;
    host->clearLog();
    EXPECT_EQ(saveConfiguration(configuration()),
              "[ERROR] Unable to write Tovenal Configuration: " + folder + " (a folder)");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// An old key file whose include lines go past the reads one load makes: nothing is converted.
class IncludeLimitConversionTest : public FileOperationsFixture {};

TEST_F(IncludeLimitConversionTest, AConversionCutShortByTheIncludeLimitWritesNoConfiguration) {
    setLegacyKeyDefinitionReader(loadLegacyXKeysCsv);
    manager->getMainConfiguration().setPath(getAircraftConfigurationPath(kKeypadConfigurationFile));
    std::filesystem::remove(path("X-Keys_Demo.json"));
    writePluginFile("include/k.csv", "-- one include\n");
    std::string includes;
    for (int i = 0; i < 1001; ++i)
        includes += "#INCLUDE k.csv\n";
    writeFile("X-Keys_Demo.csv", includes);
    host->clearLog();
    EXPECT_EQ(loadAircraftConfiguration(std::string(), true), -1);
    EXPECT_TRUE(logHas("[ERROR] Not converted: the include files of " + path("X-Keys_Demo.csv") +
                       " were not all read; " + path("X-Keys_Demo.json") +
                       " is not written, and the next load converts the legacy files again"))
        << host->logText().substr(host->logText().size() - 2000);
    EXPECT_FALSE(std::filesystem::exists(path("X-Keys_Demo.json")));
}

// Include files nest at most nine deep. A deeper chain is read without its deepest file, so it is
// not converted and the next load tries again; a chain of nine is converted whole.
TEST_F(IncludeLimitConversionTest, AChainOfIncludesDeeperThanNineIsNotConverted) {
    setLegacyKeyDefinitionReader(loadLegacyXKeysCsv);
    manager->getMainConfiguration().setPath(getAircraftConfigurationPath(kKeypadConfigurationFile));
    const std::string tooDeepLine = "[ERROR] Too many nested include file specifications at line 3 in " +
                                    pluginFolder() + "include/level9.csv";
    const std::string notConvertedLine = "[ERROR] Not converted: the include files of " +
                                         path("X-Keys_Demo.csv") + " were not all read; " +
                                         path("X-Keys_Demo.json") +
                                         " is not written, and the next load converts the legacy files again";
    for (int depth : {10, 9}) {
        SCOPED_TRACE("includes " + std::to_string(depth) + " deep");
        std::filesystem::remove(path("X-Keys_Demo.json"));
        std::filesystem::remove_all(pluginFolder() + "include");
        for (int level = 1; level <= depth; ++level) {
            const std::string next =
                level < depth ? "#INCLUDE level" + std::to_string(level + 1) + ".csv\n" : "";
            writePluginFile("include/level" + std::to_string(level) + ".csv",
                            UnreadableLegacyFilesTest::keyLines("Level " + std::to_string(level), level) + next);
        }
        writeFile("X-Keys_Demo.csv", UnreadableLegacyFilesTest::keyLines("Main", 0) + "#INCLUDE level1.csv\n");
        host->clearLog();
        const bool tooDeep = depth > 9;
        EXPECT_EQ(loadAircraftConfiguration(std::string(), true), tooDeep ? -1 : depth + 1);
        EXPECT_EQ(logHas(tooDeepLine), tooDeep) << host->logText();
        EXPECT_EQ(logHas(notConvertedLine), tooDeep) << host->logText();
        EXPECT_EQ(std::filesystem::exists(path("X-Keys_Demo.json")), !tooDeep);
    }
}

} // namespace
