// Files a hostile aircraft could ship: pipes and devices where text files belong, members of the
// wrong kind where the reader goes into them.
#include "tests/config/FileOperationsFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

using nlohmann::json;

// Adds two document builders: a one-key unit, and a main document listing include files.
class HostileFilesTest : public FileOperationsFixture {
  protected:
    static json keysDocument() { return namedKeysDocument("Unit", {"key 0"}); }

    bool loadWithIncludes(const std::vector<std::string>& names) {
        json document = namedKeysDocument("Main", {"main 0"});
        for (std::size_t i = 0; i < names.size(); ++i)
            document["Tovenal Configuration"]["Include Files"][std::to_string(i)] = names[i];
        return loadDocument(document);
    }
};

// Each makes a file at the path that is no text file to read.
struct HostileFileCase {
    const char* name;
    std::function<void(const std::string&)> make;
    // The start of the expected log line; the tests append the file's path.
    const char* line;
};

void makeHostileFifo(const std::string& path) {
    // ASSERT_EQ ends only this helper on failure, which gtest allows in a void function.
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
}

void makeHostileZeroLink(const std::string& path) {
    // The link makes a device with no end reachable under a .json name.
    std::filesystem::create_symlink("/dev/zero", path);
}

// Sparse: takes no disk space.
void makeHostileHugeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // One byte past kLargestTextFile, the smallest size above the limit.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kLargestTextFile) + 1), 0);
    ::close(fd);
}

// Each case is run by the include, configuration and settings tests below.
const HostileFileCase kHostileFileCases[] = {
    {"fifo", makeHostileFifo, "[ERROR] Not a regular file, not read: "},
    {"zero", makeHostileZeroLink, "[ERROR] Not a regular file, not read: "},
    {"huge", makeHostileHugeFile, "[ERROR] Larger than 256 MB, not read: "},
};

TEST_F(HostileFilesTest, IncludesThatAreNoTextFilesAreReportedAndTheRestLoads) {
    std::filesystem::create_directories(pluginFolder() + "include");
    std::vector<std::string> names;
    for (const HostileFileCase& c : kHostileFileCases) {
        names.push_back(std::string(c.name) + ".json");
        c.make(pluginFolder() + "include/" + names.back());
    }
    // The good include comes after all three hostile ones. It leaves key 0 unnamed and names key
    // 1, and the checks expect key 0 to stay "main 0".
    writePluginFile("include/keys.json", namedKeysDocument("Included", {"", "included 1"}).dump());
    names.push_back("keys.json");

    loadWithIncludes(names);

    for (const HostileFileCase& c : kHostileFileCases)
        EXPECT_TRUE(logHas(c.line + pluginFolder() + "include/" + c.name + ".json")) << host->logText();
    EXPECT_EQ(getCurrentKey(0, 0, 0)->Name, "main 0");
    EXPECT_EQ(getCurrentKey(0, 0, 1)->Name, "included 1") << "the includes after them still load";
    EXPECT_FALSE(logWindows.empty());
}

TEST_F(HostileFilesTest, AConfigurationThatIsNoTextFileFailsAndKeepsWhatWasLoaded) {
    // A good document is loaded first, so each failed load can be shown to keep its key.
    loadDocument(keysDocument());
    for (const HostileFileCase& c : kHostileFileCases) {
        SCOPED_TRACE(c.name);
        const std::string file = path(std::string("hostile_") + c.name + ".json");
        c.make(file);
        // The log is cleared per case, so logHas sees only this case's lines.
        host->clearLog();
        EXPECT_FALSE(loadKeyPadConfiguration(configuration(), file));
        EXPECT_TRUE(logHas(c.line + file)) << host->logText();
        EXPECT_EQ(getCurrentKey(0, 0, 0)->Name, "key 0");
    }
}

TEST_F(HostileFilesTest, SettingsFilesThatAreNoTextFilesGiveDefaults) {
    for (const HostileFileCase& c : kHostileFileCases) {
        SCOPED_TRACE(c.name);
        const std::string file = path(std::string("hostile_") + c.name + ".ini");
        c.make(file);
        host->clearLog();
        // Set to a non-zero value first, so reading 0 shows the defaults were applied.
        GlobalSettings().loadDelay = 9;
        ReadSettings(file);
        EXPECT_EQ(GlobalSettings().loadDelay, 0);
        // A huge file is refused by the settings' own, far smaller, size limit.
        const std::string line =
            std::string(c.name) == "huge"
                ? "[ERROR] The settings file " + file + " holds " + std::to_string(kLargestTextFile + 1) +
                      " bytes, more than a settings file can hold (65536): not read; its "
                      "settings keep their defaults"
                : c.line + file;
        EXPECT_TRUE(logHas(line)) << host->logText();
    }
}

// Where the reader goes into a member, a member of another kind is skipped as an absent one, with
// a line naming it; the members and keys after it are read.
struct HostileWrongKindCase {
    const char* name;
    std::function<void(json& unit)> spoil;
    const char* met; // what the warning line says the reader met
};

// The cases spoil unit 0 at different depths, from its SHIFT member down into a key's numeric
// dataref.
const HostileWrongKindCase kHostileWrongKindCases[] = {
    {"SHIFT number", [](json& unit) { unit["SHIFT"] = 5; }, "\"SHIFT\" is a number where an object belongs"},
    {"SHIFT text", [](json& unit) { unit["SHIFT"] = "0"; }, "\"SHIFT\" is text where an object belongs"},
    {"SHIFT list", [](json& unit) { unit["SHIFT"] = json::array({1}); },
     "\"SHIFT\" is an array where an object belongs"},
    {"KEYS flag", [](json& unit) { unit["SHIFT"]["1"]["KEYS"] = true; },
     "\"KEYS\" is true or false where an object belongs"},
    {"Key Colors", [](json& unit) { unit["SHIFT"]["0"]["KEYS"]["1"]["Key Colors"] = 3; },
     "\"Key Colors\" is a number where an object belongs"},
    {"Default Command Set", [](json& unit) { unit["SHIFT"]["0"]["KEYS"]["1"]["Default Command Set"] = "x"; },
     "\"Default Command Set\" is text where an object belongs"},
    {"Command Logic Test", [](json& unit) { unit["SHIFT"]["0"]["KEYS"]["1"]["Command Logic Test"] = 1.5; },
     "\"Command Logic Test\" is a number where an object belongs"},
    {"Speech Set",
     [](json& unit) { unit["SHIFT"]["0"]["KEYS"]["1"]["Numeric Dataref"]["Speech Set"] = "hello"; },
     "\"Speech Set\" is text where an object belongs"},
};

TEST_F(HostileFilesTest, AMemberOfTheWrongKindWhereTheReaderGoesInIsSkippedWithALine) {
    for (const HostileWrongKindCase& c : kHostileWrongKindCases) {
        SCOPED_TRACE(c.name);
        json document = namedKeysDocument("Unit", {"key 0", "key 1", "key 2"});
        json& units = document["Tovenal Configuration"]["UNITS"];
        // Unit 1 gets a named key of its own to show that reading goes on past the spoiled unit.
        units["1"]["Name"] = "Next";
        units["1"]["SHIFT"]["0"]["KEYS"]["0"]["Name"] = "next unit's key";
        c.spoil(units["0"]);
        host->clearLog();
        // The load returns false because of the warning, yet the checks below expect the later
        // unit to be read.
        EXPECT_FALSE(loadDocument(document)) << "the line is a problem of the load";
        EXPECT_TRUE(logHas("[WARNING] " + std::string(c.met) + ": skipped")) << host->logText();
        EXPECT_FALSE(logHas("Unexpected error")) << host->logText();
        EXPECT_EQ(getCurrentKey(1, 0, 0)->Name, "next unit's key");
    }
}

// Key Colors is wrong while later members of the same key are valid. Its comments and its single
// font-colour item must survive, and key 2 must load.
TEST_F(HostileFilesTest, AKeyMemberOfTheWrongKindLeavesTheRestOfTheKeyAndTheKeysAfterIt) {
    json document = namedKeysDocument("Unit", {"key 0", "key 1", "key 2"});
    json& key = document["Tovenal Configuration"]["UNITS"]["0"]["SHIFT"]["0"]["KEYS"]["1"];
    key["Key Colors"] = "red";
    key["Comments"] = "kept";
    key["Font Colors"]["0"]["Colors"]["0"] = {{"Red", 1}, {"Green", 2}, {"Blue", 3}};
    EXPECT_FALSE(loadDocument(document));
    EXPECT_EQ(getCurrentKey(0, 0, 1)->Name, "key 1");
    EXPECT_EQ(getCurrentKey(0, 0, 1)->comments, "kept");
    ASSERT_EQ(getCurrentKey(0, 0, 1)->fontColors.items.size(), 1u);
    EXPECT_EQ(getCurrentKey(0, 0, 2)->Name, "key 2");
}

TEST_F(HostileFilesTest, NullMembersStillCountAsAbsent) {
    json document = keysDocument();
    json& unit = document["Tovenal Configuration"]["UNITS"]["0"];
    // A null shift layer and a null Key Colors count as absent, so the load returns true.
    unit["SHIFT"]["1"] = nullptr;
    unit["SHIFT"]["0"]["KEYS"]["0"]["Key Colors"] = nullptr;
    EXPECT_TRUE(loadDocument(document)) << host->logText();
    EXPECT_EQ(getCurrentKey(0, 0, 0)->Name, "key 0");
}

} // namespace
