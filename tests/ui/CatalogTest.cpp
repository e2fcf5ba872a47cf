// The command and dataref catalog in the simulated X-Plane 12.1: where its lists come from, command
// tracking with several holders, and the dataref change scan.
#include "CatalogFixture.h"

#include "plugin/base/TextFile.h"
#include "plugin/editor/common/CatalogFiles.h"
#include "tests/model/DecimalCommaLocale.h"

#include "XPLMDataAccess.h"
#include "XPLMUtilities.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Adds four dataref lines and one command line to the sample lists. Each test builds the catalog
// lazily on its first catalog() call, so whatever a test writes before that call is what the
// catalog reads.
class CatalogTest : public CatalogFixture {
  protected:
    // Tab-separated name, type, writable flag, units and description. The old entry's description
    // starts with the DEPRECATED marker, which keeps it out of the lists. The IPHONE ground-status
    // line uses mixed case, so the tests can check that it stays out in either case.
    std::string extraDataRefLines() const override {
        return "test/catalog/value\tfloat\ty\tunits\tA value the tests change\n"
               "test/catalog/array\tfloat[4]\ty\tunits\tAn array the tests change\n"
               "test/catalog/old\tint\ty\tunits\tDEPRECATED - DO NOT USE: test/catalog/value\n"
               "IPHONE/FlightModel/Ground_Status\tint\tn\tenum\tThe ground status in another case\n";
    }
    // The simulated X-Plane makes a real command from this line, so runCommand can fire it and the
    // tracking tests see it.
    std::string extraCommandLines() const override {
        return "test/catalog/command\tA command the tests run\n";
    }

    // Writes under Output/preferences, where the catalog looks for the datareftool last-run files.
    // The stream opens without append, so any earlier file of that name is replaced.
    void writePreferencesFile(const std::string& name, const std::string& text) const {
        std::ofstream(host->root() + "Output/preferences/" + name) << text;
    }

    // Looks the command up by name on every call and fires it once, so any handlers the catalog
    // registered see it.
    void runCommand(const std::string& name) { XPLMCommandOnce(XPLMFindCommand(name.c_str())); }

    // Only for names the test knows are listed: findDataref's result is dereferenced as it comes.
    CatalogDataref& listed(const std::string& name) { return *catalog().findDataref(name); }

    // Leaves the catalog switched to showing changes only, and returns the names in the order
    // shownDatarefs yields them.
    std::vector<std::string> changedNames() {
        std::vector<std::string> names;
        catalog().showChangesOnly = true;
        for (const CatalogDataref* entry : catalog().shownDatarefs()) {
            names.emplace_back(entry->name);
        }
        return names;
    }
};

TEST_F(CatalogTest, WithoutBrowserTheListsComeFromXPlanesFilesWithoutDeprecatedOrUnknownNames) {
    // This line is appended after the simulator has started, so X-Plane made no command from it
    // and only the catalog reads it.
    std::ofstream(host->root() + "Resources/plugins/Commands.txt", std::ios::app) << "test/catalog/unknown\n";
    // The first call creates the instance and builds both lists from the X-Plane files.
    catalog();
    EXPECT_TRUE(logHas("Retrieving Command and Dataref lists from X-Plane commands.txt and datarefs.txt"));
    EXPECT_TRUE(listsCommand("sim/electrical/battery_1_on"));
    EXPECT_TRUE(listsCommand("test/catalog/command"));
    EXPECT_FALSE(listsCommand("test/catalog/unknown")) << "X-Plane does not know it";
    EXPECT_EQ(datarefCount("test/catalog/value"), 1);
    EXPECT_EQ(datarefCount("sim/cockpit2/controls/gear_handle_down"), 1);
    // Two sample names and the test's own deprecated name are all left out of the list, yet
    // isDeprecated still reports each of them.
    for (const char* deprecated : {"sim/cockpit/switches/gear_handle_status",
                                   "sim/flightmodel/controls/flaprqst", "test/catalog/old"}) {
        EXPECT_EQ(datarefCount(deprecated), 0) << deprecated;
        EXPECT_TRUE(catalog().isDeprecated(deprecated)) << deprecated;
    }
    // The ground-status dataref stays out both in lower case and in the case the file uses.
    EXPECT_EQ(datarefCount("iphone/flightmodel/ground_status"), 0);
    EXPECT_EQ(datarefCount("IPHONE/FlightModel/Ground_Status"), 0);
}

TEST_F(CatalogTest, TheBrowsersLastRunFilesComeBeforeXPlanesFiles) {
    // The commandrefs file holds a name followed by words after a blank, and a name X-Plane does
    // not know. The datarefs file ends a line in CR LF, has a deprecated name followed by a tab,
    // and holds the lower-case ground-status name.
    writePreferencesFile("drt_last_run_commandrefs.txt", "test/catalog/command extra words\nnot/a/command\n");
    writePreferencesFile("drt_last_run_datarefs.txt",
                         "test/catalog/array\r\nsim/cockpit/switches/gear_handle_status\ticonic\n"
                         "iphone/flightmodel/ground_status\n");
    catalog();
    EXPECT_TRUE(logHas("Retrieving Command and Dataref lists from the datareftool last run files"));
    // Exactly one command means the last-run files replace X-Plane's files outright: none of the
    // sample commands is merged in.
    ASSERT_EQ(catalog().commands.size(), 1u);
    EXPECT_EQ(catalog().commands[0].name, "test/catalog/command");
    EXPECT_EQ(catalog().commands[0].upperName, "TEST/CATALOG/COMMAND");
    ASSERT_EQ(catalog().datarefs.size(), 1u) << "deprecated and ground-status names stay out";
    EXPECT_EQ(catalog().datarefs[0].name, "test/catalog/array");
}

TEST_F(CatalogTest, TheBrowserPluginAnswersFirstAndItsNamesAreNotListedTwice) {
    // Simulates a browser plugin that serves its own lists, which the catalog asks before any
    // file.
    const XPLMPluginID browserId = host->addDataRefBrowser();
    xpsim::DataRefBrowser* browser = host->dataRefBrowser(browserId);
    browser->useOwnLists = true;
    browser->commands = {"test/catalog/command", "sim/electrical/battery_1_on"};
    browser->datarefs = {"test/catalog/value", "test/catalog/old", "sim/flightmodel/position/latitude"};
    catalog();
    EXPECT_TRUE(logHas("Retrieved Command and Dataref lists from modern datareftool API"));
    // When the browser gives both lists, the files add nothing: both commands and the two
    // non-deprecated datarefs, in the browser's order.
    EXPECT_EQ(catalog().commands.size(), 2u);
    ASSERT_EQ(catalog().datarefs.size(), 2u) << "the deprecated name is left out";
    EXPECT_EQ(catalog().datarefs[1].name, "sim/flightmodel/position/latitude");

    // Commands but no datarefs: the files fill in, and no command the browser gave comes twice.
    browser->datarefs.clear();
    // The rebuild asks the browser again. With its datarefs now empty, the files supply the
    // datarefs and add file commands after the browser's. listsCommand requires a count of exactly
    // one, so a command the browser gave is not added again.
    catalog().rebuildLists();
    EXPECT_TRUE(listsCommand("test/catalog/command"));
    EXPECT_TRUE(listsCommand("sim/electrical/battery_1_on"));
    EXPECT_EQ(catalog().commands[0].name, "test/catalog/command") << "the browser's names first";
    EXPECT_EQ(datarefCount("test/catalog/value"), 1);
}

TEST_F(CatalogTest, MissingListFilesLeaveTheListsEmptyWithoutAMessage) {
    // With both list files removed, there is no source left; the log is cleared first, so only the
    // catalog's own messages are checked.
    std::filesystem::remove(host->root() + "Resources/plugins/Commands.txt");
    std::filesystem::remove(host->root() + "Resources/plugins/DataRefs.txt");
    host->clearLog();
    catalog();
    EXPECT_TRUE(catalog().commands.empty());
    EXPECT_TRUE(catalog().datarefs.empty());
    EXPECT_EQ(host->logText().find("[ERROR]"), std::string::npos);
    EXPECT_EQ(host->logText().find("[WARNING]"), std::string::npos);
}

// A list file that is a pipe with no writer would block X-Plane for good on a plain stream.
TEST_F(CatalogTest, PipesInPlaceOfTheListFilesAreRefusedWithoutBlocking) {
    // The X-Plane list files and the commandrefs last-run file are each replaced by a FIFO with no
    // writer.
    const std::string commands = host->root() + "Resources/plugins/Commands.txt";
    const std::string datarefs = host->root() + "Resources/plugins/DataRefs.txt";
    const std::string lastRun = host->root() + "Output/preferences/drt_last_run_commandrefs.txt";
    for (const std::string& path : {commands, datarefs}) {
        std::filesystem::remove(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
    }
    // Returns at all only because each FIFO is refused instead of opened; every refused path gets
    // its own ERROR line.
    catalog();
    EXPECT_TRUE(catalog().commands.empty());
    EXPECT_TRUE(logHas("[ERROR] Not a regular file, not read: " + commands));
    EXPECT_TRUE(logHas("[ERROR] Not a regular file, not read: " + datarefs));

    // The rebuild tries the last-run file first and refuses it the same way.
    ASSERT_EQ(mkfifo(lastRun.c_str(), 0644), 0);
    catalog().rebuildLists();
    EXPECT_TRUE(logHas("[ERROR] Not a regular file, not read: " + lastRun));
}

// Tracking is held with a count: two starts and one stop leave the handlers registered, and a
// rebuild in between does not drop them.
TEST_F(CatalogTest, TrackingHoldsAcrossARebuildUntilTheLastHolderStops) {
    catalog().startCommandTracking();
    catalog().startCommandTracking();
    catalog().rebuildLists();
    catalog().stopCommandTracking();
    EXPECT_TRUE(catalog().isTrackingRegistered());
    runCommand("test/catalog/command");
    runCommand("sim/electrical/battery_1_on");
    // Names are recorded in the order the commands ran.
    EXPECT_EQ(catalog().commandHistory,
              (std::vector<std::string>{"test/catalog/command", "sim/electrical/battery_1_on"}));

    // The stop that brings the count to zero unregisters the handlers and clears the history.
    catalog().stopCommandTracking();
    EXPECT_FALSE(catalog().isTrackingRegistered());
    EXPECT_TRUE(catalog().commandHistory.empty());
    runCommand("test/catalog/command");
    EXPECT_TRUE(catalog().commandHistory.empty()) << "no handler records any more";
    // An extra stop at a count of zero leaves the count at zero.
    catalog().stopCommandTracking();
    EXPECT_EQ(catalog().getTrackingCount(), 0);
}

TEST_F(CatalogTest, TheHistoryKeepsItsNewestThousandNames) {
    catalog().startCommandTracking();
    // 1001 runs in all. The first and oldest is the only battery one, so a front equal to the test
    // command shows the oldest name was dropped once the limit was passed.
    for (int i = 0; i < 1001; ++i) {
        runCommand(i == 0 ? "sim/electrical/battery_1_on" : "test/catalog/command");
    }
    ASSERT_EQ(catalog().commandHistory.size(), CommandDatarefCatalog::kHistoryLimit);
    EXPECT_EQ(catalog().commandHistory.front(), "test/catalog/command");
}

TEST_F(CatalogTest, ATrackingHoldReleasedAfterPluginStopDoesNothing) {
    catalog().startCommandTracking();
    // The instance is destroyed while one tracking hold is still open.
    CommandDatarefCatalog::destroyInstance();
    // Running the command afterwards does not bring a catalog back into being.
    runCommand("test/catalog/command"); // the handlers went with the catalog
    EXPECT_FALSE(CommandDatarefCatalog::exists());
}

TEST_F(CatalogTest, AChangeOfAboutOneIsListedAndOneOfTwoIsNot) {
    host->setDataRef("test/catalog/value", 5.0);
    host->setDataRef("test/catalog/array", 5.0, 2);
    // After resetChangeScan(true), the first scan only records baselines: value 5 and array
    // element 2 at 5.
    catalog().resetChangeScan(true);
    catalog().scanDatarefChanges(); // baselines
    host->setDataRef("test/catalog/value", 6.0);
    // Element 2 moves by two, 5 to 7, while value moves by one, 5 to 6; only value is listed.
    host->setDataRef("test/catalog/array", 7.0, 2);
    catalog().scanDatarefChanges();
    EXPECT_EQ(changedNames(), std::vector<std::string>{"test/catalog/value"});
    // The listed array entry stays bound to element 0 even though the change was on element 2.
    EXPECT_EQ(listed("test/catalog/array").binding().getIndex(), 0) << "the listed element stays as it was";

    // After resetChangeScan(false) and a new baseline, array element 2 moves by one, 7 to 8, and
    // is listed. Value, unchanged since the earlier round, no longer shows, so this reset also
    // clears the earlier changes.
    catalog().resetChangeScan(false);
    catalog().scanDatarefChanges();
    host->setDataRef("test/catalog/array", 8.0, 2);
    catalog().scanDatarefChanges();
    EXPECT_EQ(changedNames(), std::vector<std::string>{"test/catalog/array"});
}

// Each element of an array is compared with its baseline, the first and the last as well.
TEST_F(CatalogTest, AChangeOfAnyElementOfAnArrayListsTheArray) {
    // Elements 0, 1 and 3 cover the first, a middle and the last of the four. Each round sets all
    // four to 5, takes new baselines and then moves only one element by one.
    for (int element : {0, 1, 3}) {
        SCOPED_TRACE("element " + std::to_string(element));
        for (int i = 0; i < 4; ++i)
            host->setDataRef("test/catalog/array", 5.0, i);
        catalog().resetChangeScan(true);
        catalog().scanDatarefChanges(); // baselines
        host->setDataRef("test/catalog/array", 6.0, element);
        catalog().scanDatarefChanges();
        EXPECT_EQ(changedNames(), std::vector<std::string>{"test/catalog/array"});
    }
}

TEST_F(CatalogTest, ChangesStayListedForKeepSecondsAndPinnedOnesForGood) {
    // Without a reset, the first scan takes the baselines.
    catalog().scanDatarefChanges();
    host->setDataRef("test/catalog/value", 1.0);
    host->setDataRef("sim/cockpit2/controls/flap_ratio", 1.0);
    catalog().scanDatarefChanges();
    ASSERT_EQ(changedNames().size(), 2u);
    // Pinning happens after the change was listed; the flap entry stays from then on.
    listed("sim/cockpit2/controls/flap_ratio").scanPinned = true;
    // The clock runs in milliseconds. At 29 s both changes still show; at 31 s only the pinned one
    // is left, so the keep time falls between the two.
    host->advanceClock(29000);
    catalog().scanDatarefChanges();
    EXPECT_EQ(changedNames().size(), 2u);
    host->advanceClock(2000);
    catalog().scanDatarefChanges();
    EXPECT_EQ(changedNames(), std::vector<std::string>{"sim/cockpit2/controls/flap_ratio"});
}

TEST_F(CatalogTest, APauseLongerThanKeepSecondsKeepsTheListedChanges) {
    catalog().scanDatarefChanges();
    host->setDataRef("test/catalog/value", 1.0);
    catalog().scanDatarefChanges();
    // While paused, a scan 60 s later drops nothing.
    catalog().pauseScan();
    host->advanceClock(60000);
    catalog().scanDatarefChanges();
    EXPECT_EQ(changedNames(), std::vector<std::string>{"test/catalog/value"});
    // After continuing, the change is still listed at the same clock, so the paused minute did not
    // count toward the keep time.
    catalog().continueScan();
    catalog().scanDatarefChanges();
    EXPECT_EQ(changedNames(), std::vector<std::string>{"test/catalog/value"});
}

TEST_F(CatalogTest, KeepSecondsAboveTwentyFiveDaysDoNotOverflow) {
    catalog().keepSeconds = 3000000; // 3e9 ms does not fit 32 bits
    catalog().scanDatarefChanges();
    host->setDataRef("test/catalog/value", 1.0);
    catalog().scanDatarefChanges();
    // 2.5e9 ms is past the signed 32-bit range, yet still inside the 3e9 ms keep time, so the
    // change must stay listed.
    host->advanceClock(2500000000LL);
    catalog().scanDatarefChanges();
    EXPECT_EQ(changedNames(), std::vector<std::string>{"test/catalog/value"});
}

TEST_F(CatalogTest, TypedBoundsLimitTheNewValue) {
    host->setDataRef("test/catalog/value", 5.0);
    host->setDataRef("sim/cockpit2/controls/flap_ratio", 1.0);
    // The bound is typed as text and applies to the new value, not to the size of the change.
    catalog().greaterThanText = "5.5";
    catalog().scanDatarefChanges();
    // Both change by 1; only one ends above 5.5.
    host->setDataRef("test/catalog/value", 6.0);
    host->setDataRef("sim/cockpit2/controls/flap_ratio", 2.0);
    catalog().scanDatarefChanges();
    EXPECT_EQ(changedNames(), std::vector<std::string>{"test/catalog/value"});
}

TEST_F(CatalogTest, TypedBoundsReadADecimalPointUnderADecimalCommaLocale) {
    // Switches the process locale to one with a decimal comma where the system has one.
    DecimalCommaLocale comma;
    if (!comma.isActive())
        GTEST_SKIP() << "no locale with a decimal comma could be had";
    host->setDataRef("test/catalog/value", 5.0);
    // Read under a comma locale by a locale-aware parser, "6.5" would stop at the point and give
    // 6. Then 6.0 < 6 fails and nothing is listed, so the expected name shows the text was read as
    // 6.5.
    catalog().lessThanText = "6.5";
    catalog().scanDatarefChanges();
    host->setDataRef("test/catalog/value", 6.0);
    catalog().scanDatarefChanges();
    EXPECT_EQ(changedNames(), std::vector<std::string>{"test/catalog/value"});
}

TEST_F(CatalogTest, ARebuildEmptiesTheChangedViewAndMovesTheGeneration) {
    catalog().scanDatarefChanges();
    host->setDataRef("test/catalog/value", 1.0);
    catalog().scanDatarefChanges();
    ASSERT_FALSE(changedNames().empty());
    // The generation is only compared for inequality; its value has no meaning here.
    const uint64_t before = catalog().listGeneration();
    catalog().rebuildLists();
    EXPECT_TRUE(changedNames().empty());
    EXPECT_NE(catalog().listGeneration(), before);
}

// A rebuild reads Commands.txt again only when it changed, and asks X-Plane again about the names
// it did not know: both must still show what is there now.
TEST_F(CatalogTest, ARebuildListsCommandsAddedToTheFileOrCreatedSince) {
    const std::string commandsFile = host->root() + "Resources/plugins/Commands.txt";
    // Appended before the catalog exists, for a command X-Plane does not have yet.
    std::ofstream(commandsFile, std::ios::app) << "test/catalog/later\tMade by a plugin later\n";
    // Both the access time and the modification time are set an hour back.
    const timespec hourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, commandsFile.c_str(), hourAgo, 0), 0) << "settled long ago, so kept";
    catalog();
    // On the first build X-Plane does not know the name, so it is left out.
    EXPECT_FALSE(listsCommand("test/catalog/later"));

    // The file is unchanged and its time is old, so the command can only be listed if the rebuild
    // asks X-Plane again about the names it left out.
    XPLMCreateCommand("test/catalog/later", "Made by a plugin later");
    catalog().rebuildLists();
    EXPECT_TRUE(listsCommand("test/catalog/later")) << "asked about again";

    // Written twice at once, the second time with a name of the same length.
    XPLMCreateCommand("test/catalog/added1", "Added to the file");
    XPLMCreateCommand("test/catalog/added2", "Added in its place");
    std::ofstream(commandsFile, std::ios::app) << "test/catalog/added1\n";
    catalog().rebuildLists();
    EXPECT_TRUE(listsCommand("test/catalog/added1")) << "the changed file is read again";
    std::string text;
    ASSERT_TRUE(readTextFile(commandsFile, text));
    text.replace(text.rfind("added1"), 6, "added2");
    // The rewrite keeps the file the same length and follows the previous write at once, so a
    // check on size and a coarse time could see no change.
    std::ofstream(commandsFile, std::ios::binary | std::ios::trunc) << text;
    catalog().rebuildLists();
    EXPECT_TRUE(listsCommand("test/catalog/added2")) << "a file changed a moment before is read again";
    // added1 is gone once the file no longer names it, even though X-Plane still knows the
    // command.
    EXPECT_FALSE(listsCommand("test/catalog/added1"));
    EXPECT_TRUE(listsCommand("test/catalog/command"));
}

// A name of DataRefs.txt that X-Plane does not serve (the simulated one skips a type it does not
// know) and that a plugin serves later, drops and serves again with another type.
class CatalogLateDatarefTest : public CatalogTest {
  protected:
    // Its line declares the type string.
    static constexpr const char* kLate = "test/catalog/late";

    std::string extraDataRefLines() const override {
        return CatalogTest::extraDataRefLines() + kLate + "\tstring\ty\tunits\tServed by a plugin later\n";
    }

    // Int reader for the first registration; the listed binding must read 7 through it.
    static int readSeven(void*) { return 7; }
    // Follows the XPLM float-array convention: a null buffer asks for the size, 3. Otherwise it
    // fills min(count, 3 - offset), clamped at zero. For example, offset 1 and count 5 give 2
    // values of 1.5; offset 4 gives 0.
    static int readThreeFloats(void*, float* values, int offset, int count) {
        if (values == nullptr) {
            return 3;
        }
        const int given = std::max(0, std::min(count, 3 - offset));
        std::fill(values, values + given, 1.5f);
        return given;
    }
};

// X-Plane keeps a dataref's handle for its whole run; each rebuild still lists what is served now.
TEST_F(CatalogLateDatarefTest, EachRebuildListsWhatIsServedNow) {
    EXPECT_EQ(datarefCount(kLate), 0);
    // Served as an int under the same name the file declared as a string.
    XPLMDataRef served = XPLMRegisterDataAccessor(kLate, xplmType_Int, 0, readSeven, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr, nullptr);
    catalog().rebuildLists();
    ASSERT_EQ(datarefCount(kLate), 1) << "found once a plugin serves it";
    EXPECT_EQ(listed(kLate).binding().getInt(), 7);

    // Once the accessor is unregistered, the next rebuild must drop the name, even though X-Plane
    // keeps the handle.
    XPLMUnregisterDataAccessor(served);
    catalog().rebuildLists();
    EXPECT_EQ(datarefCount(kLate), 0) << "its handle is no longer good";

    // Served again as a float array, with only the float-array reader set.
    served = XPLMRegisterDataAccessor(kLate, xplmType_FloatArray, 0, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, readThreeFloats, nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
    catalog().rebuildLists();
    ASSERT_EQ(datarefCount(kLate), 1);
    EXPECT_TRUE(listed(kLate).isArray()) << "its type is read again";
    // The size 3 comes from readThreeFloats' null-buffer call, not from the file's declaration.
    EXPECT_EQ(listed(kLate).arraySize, 3);
    XPLMUnregisterDataAccessor(served);
}
// Lists of the test's own in place of the sample's: every list the catalog makes from them,
// entry by entry and in order.
class CatalogListsTest : public CatalogFixture {
  protected:
    // These streams open without append, so they replace the files CatalogFixture just prepared,
    // before the simulator reads them.
    xpsim::HostOptions hostOptions() override {
        xpsim::HostOptions options = CatalogFixture::hostOptions();
        // Covers a header line without a name, a deprecated entry and a replaced entry, and the
        // ground-status name. It also has a CR LF line ending, a name cut at a blank that X-Plane
        // lacks, a type only the catalog reads, a repeated name, and a last line with no line
        // feed.
        std::ofstream(preparedRoot + "Resources/plugins/DataRefs.txt")
            << "2\t1210\tA header line without a name\n"
               "test/b/value\tfloat\ty\tunits\tA value\n"
               "test/a/array\tfloat[4]\ty\tunits\tAn array\n"
               "test/c/old\tint\ty\tunits\tDEPRECATED - DO NOT USE: test/b/value\n"
               "test/a/first\tint\ty\tunits\tThe first\n"
               "test/d/replaced\tint\ty\tunits\tREPLACED - Use the replacement test/a/first\n"
               "IPHONE/FlightModel/Ground_Status\tint\tn\tenum\tNever listed\n"
               "test/e/crlf\tint\ty\tunits\tA line ending in CR LF\r\n"
               "test/g/with blank\tint\ty\tunits\tCut at the blank: X-Plane has no such name\n"
               "test/f/bad\tnot-a-type\ty\tunits\tOnly the catalog reads it\n"
               "test/b/value\tfloat\ty\tunits\tThe same name again";
        // Covers a name given twice, words after a blank, a line starting with blanks, a CR LF
        // line ending and a last line without a line feed.
        std::ofstream(preparedRoot + "Resources/plugins/Commands.txt")
            << "test/cmd/zeta\tListed in file order\n"
               "test/cmd/alpha\tAlpha\n"
               "test/cmd/alpha\tTwice\n"
               "test/cmd/beta words after a blank\n"
               "  test/cmd/indented\tA line starting with blanks names nothing\n"
               "test/cmd/crlf\tA line ending in CR LF\r\n"
               "test/cmd/last\tNo line feed at the end";
        return options;
    }

    static std::vector<std::string> commandList() {
        std::vector<std::string> listed;
        for (const CatalogCommand& command : catalog().commands) {
            // Each listed command's handle must be the one X-Plane gives for its name.
            EXPECT_EQ(command.commandRef, XPLMFindCommand(command.name.data())) << command.name;
            listed.push_back(std::string(command.name) + " " + std::string(command.upperName));
        }
        return listed;
    }

    // "name[index] UPPER NAME" for an array, "name UPPER NAME" otherwise.
    static std::vector<std::string> datarefList() {
        std::vector<std::string> listed;
        for (const CatalogDataref& entry : catalog().datarefs) {
            const NewDataRef dataref = entry.binding();
            // Only arrays get an index suffix, so a plain dataref shows its bare name.
            const std::string index = dataref.isArray() ? "[" + std::to_string(dataref.getIndex()) + "]" : "";
            listed.push_back(dataref.getName() + index + " " + std::string(entry.upperName));
        }
        return listed;
    }

    void writePreferencesFile(const std::string& name, const std::string& text) const {
        std::ofstream(host->root() + "Output/preferences/" + name) << text;
    }
};

using Names = std::vector<std::string>;

TEST_F(CatalogListsTest, XPlanesFilesGiveCommandsInFileOrderAndDatarefsInNameOrder) {
    // Commands keep file order, and the repeated alpha appears once. The indented line yields
    // nothing, and beta is cut at its blank.
    EXPECT_EQ(commandList(), (Names{"test/cmd/zeta TEST/CMD/ZETA", "test/cmd/alpha TEST/CMD/ALPHA",
                                    "test/cmd/beta TEST/CMD/BETA", "test/cmd/crlf TEST/CMD/CRLF",
                                    "test/cmd/last TEST/CMD/LAST"}));
    // Datarefs come out sorted by name, with the array bound to element 0. The deprecated,
    // replaced, ground-status, blank-cut and unknown-type names are all absent, and the repeated
    // value is listed once.
    EXPECT_EQ(datarefList(), (Names{"test/a/array[0] TEST/A/ARRAY", "test/a/first TEST/A/FIRST",
                                    "test/b/value TEST/B/VALUE", "test/e/crlf TEST/E/CRLF"}));
    catalog().rebuildLists();
    EXPECT_EQ(commandList().size(), 5u) << "a rebuild makes the same lists";
    EXPECT_EQ(datarefList().size(), 4u);
}

TEST_F(CatalogListsTest, TheLastRunFilesGiveTheirNamesInFileOrderOnceEach) {
    // The unknown name is dropped, zeta is cut at its blank, the second beta is a repeat, and the
    // empty line names nothing.
    writePreferencesFile("drt_last_run_commandrefs.txt",
                         "test/cmd/beta\ntest/cmd/unknown\ntest/cmd/zeta extra words\ntest/cmd/beta\n\n");
    // The deprecated and ground-status names stay out, and the CR LF copy of value counts as a
    // repeat. Element 9 is kept as its own entry, the second [2] is a repeat, and the last line
    // has no line feed.
    writePreferencesFile("drt_last_run_datarefs.txt", "test/b/value\ntest/a/array[2]\ntest/c/old\n"
                                                      "iphone/flightmodel/ground_status\ntest/b/value\r\n"
                                                      "test/a/array[9]\ntest/a/array[2]\ntest/a/first");
    EXPECT_EQ(commandList(), (Names{"test/cmd/beta TEST/CMD/BETA", "test/cmd/zeta TEST/CMD/ZETA"}));
    EXPECT_EQ(datarefList(), (Names{"test/b/value TEST/B/VALUE", "test/a/array[2] TEST/A/ARRAY",
                                    "test/a/array[9] TEST/A/ARRAY", "test/a/first TEST/A/FIRST"}));
}

TEST_F(CatalogListsTest, TheBrowsersNamesComeFirstAndTheFilesFillInWithoutRepeatingThem) {
    const XPLMPluginID browserId = host->addDataRefBrowser();
    xpsim::DataRefBrowser* browser = host->dataRefBrowser(browserId);
    browser->useOwnLists = true;
    // alpha is given twice and unknown is not a command, so the browser contributes alpha alone.
    // The file then adds its other commands in file order, skipping its own alpha.
    browser->commands = {"test/cmd/alpha", "test/cmd/alpha", "test/cmd/unknown"};
    EXPECT_EQ(commandList(), (Names{"test/cmd/alpha TEST/CMD/ALPHA", "test/cmd/zeta TEST/CMD/ZETA",
                                    "test/cmd/beta TEST/CMD/BETA", "test/cmd/crlf TEST/CMD/CRLF",
                                    "test/cmd/last TEST/CMD/LAST"}));
    EXPECT_EQ(datarefList().size(), 4u);

    browser->commands.clear();
    // Gives crlf twice and a deprecated name. The result is crlf and value in the browser's order,
    // then the file's remaining datarefs in name order.
    browser->datarefs = {"test/e/crlf", "test/c/old", "test/b/value", "test/e/crlf"};
    catalog().rebuildLists();
    // An empty browser command list leaves all five file commands.
    EXPECT_EQ(commandList().size(), 5u);
    EXPECT_EQ(datarefList(), (Names{"test/e/crlf TEST/E/CRLF", "test/b/value TEST/B/VALUE",
                                    "test/a/array[0] TEST/A/ARRAY", "test/a/first TEST/A/FIRST"}));
}

TEST(CatalogFiles, ListLinesAreCutAtTheirFirstSeparatorAndTheDataRefsListKeepsTheLastLineOfAName) {
    // Each case pairs a list line with the name expected from it.
    const struct {
        const char* line;
        const char* name;
    } cases[] = {{"sim/a\tdescription", "sim/a"},
                 {"sim/b words", "sim/b"},
                 {"sim/c\r", "sim/c"},
                 {"\tsim/d", ""},
                 {"sim/e", "sim/e"}};
    for (const auto& c : cases) {
        EXPECT_EQ(catalogLineName(c.line), c.name) << c.line;
    }
    // The marker sits after 5000 characters, so it must be found far into the line.
    const std::string longLine = "sim/long\tint\ty\t" + std::string(5000, 'x') + " DEPRECATED - DO NOT USE";
    // Feeds the same seven lines at a given version. sim/new and sim/old each appear twice, once
    // with a marker and once without, in opposite order.
    const auto read = [&](int version) {
        DataRefsList list;
        for (const std::string& line :
             {longLine, std::string("sim/new\tint\ty"), std::string("no name here"),
              std::string("sim/a b\tint"), std::string("sim/new\tREPLACED - Use the replacement\r"),
              std::string("sim/old\tDEPRECATED - DO NOT USE"), std::string("sim/old\tint")}) {
            list.addLine(line, version);
        }
        // The entries are read after finish, and they come out in name order, not in the order the
        // lines were added.
        list.finish();
        std::vector<std::string> entries;
        for (const DataRefsList::Entry& entry : list.entries()) {
            entries.push_back(std::string(entry.name) + (entry.deprecated ? " deprecated" : ""));
        }
        return entries;
    };
    // At 12100 the last line of a name decides: sim/new ends on REPLACED and is deprecated, while
    // sim/old ends on a plain line and is not. "no name here" leaves no entry, and "sim/a b" gives
    // sim/a.
    EXPECT_EQ(read(12100),
              (std::vector<std::string>{"sim/a", "sim/long deprecated", "sim/new deprecated", "sim/old"}));
    // At 11550 neither marker counts, so no entry is deprecated.
    EXPECT_EQ(read(11550), (std::vector<std::string>{"sim/a", "sim/long", "sim/new", "sim/old"}));
}

} // namespace
