// The camera plugin's views file: read from the aircraft's folder into the configuration, kept in
// its JSON, and written back for the camera plugin.
#include "plugin/config/ConfigurationSaving.h"
#include "plugin/config/VistrelFiles.h"
#include "tests/config/FileOperationsFixture.h"

namespace {

class CameraFileTest : public FileOperationsFixture {
  protected:
    // Shortcut to the camera record inside the fixture's configuration.
    VistrelConfiguration& camera() { return configuration().vistrelConfiguration; }

    // The file that is read has no prefix; the export goes to a separate file with a "Tovenal_"
    // prefix, so reading never overwrites the camera plugin's own file.
    std::string cameraFile() const { return path("Vistrel_Demo.csv"); }
    std::string exportFile() const { return path("Tovenal_Vistrel_Demo.csv"); }

    // Loads a camera file of that text.
    bool loadCameraText(const std::string& text) {
        writeFile("Vistrel_Demo.csv", text);
        return loadAircraftFile(camera());
    }

    // Exports, checks that the reported path is the export file, and returns what was written
    // there.
    std::string exported() {
        std::string written;
        EXPECT_TRUE(extractToAircraftFile(camera(), written));
        EXPECT_EQ(written, exportFile());
        return readFile(exportFile());
    }
};

// For example, fields(3) gives "f0,f1,f2".
std::string fields(int count) {
    std::string line = "f0";
    for (int i = 1; i < count; ++i)
        line += ",f" + std::to_string(i);
    return line;
}

// The header counts as row 0 and is never treated as a view, so a header alone leaves every count
// at 0.
TEST_F(CameraFileTest, AHeaderAloneGivesOneRowAndNothingToCount) {
    ASSERT_TRUE(loadCameraText("Category,Name,View\n"));
    EXPECT_EQ(camera().rawLines, std::vector<std::string>{"Category,Name,View"});
    EXPECT_EQ(camera().rows.size(), 1u);
    EXPECT_TRUE(camera().categories.empty());
    EXPECT_EQ(camera().categoryCount, 0);
    EXPECT_EQ(camera().viewIdCount, 0);
    EXPECT_EQ(camera().longestCategory, 0);
}

TEST_F(CameraFileTest, ViewsCountOnceEachAndViewZeroIsNone) {
    ASSERT_TRUE(loadCameraText("Category,Name,View\n"
                               "Cockpit,Pilot,4\n"
                               "Cockpit,Copilot,4\n"
                               "Outside,Wing,0\n"
                               "Outside,Tail\n"
                               ",Nameless,9\n"
                               "Cabin seats,Row 1,5\n"));
    // Traced: the views are 4, 4, 0, none, 9 and 5; repeats and 0 drop out, leaving 4, 9 and 5.
    // The categories are Cockpit, Outside, "" and "Cabin seats", so there are 4, and the longest,
    // "Cabin seats", is 11 characters. Category lists hold row numbers, with the header at 0.
    EXPECT_EQ(camera().viewIdCount, 3) << "4, 9 and 5";
    EXPECT_EQ(camera().categoryCount, 4);
    EXPECT_EQ(camera().categories.at("Cockpit"), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(camera().categories.at(""), std::vector<std::size_t>{5});
    EXPECT_EQ(camera().longestCategory, 11);
}

TEST_F(CameraFileTest, RowsKeepAtMost71FieldsWhileTheLinesKeepThemAll) {
    // The row keeps fields f0 to f70 while the raw line keeps all 100, and the export writes the
    // raw line, so nothing is lost.
    ASSERT_TRUE(loadCameraText("header\n" + fields(100) + "\n"));
    ASSERT_EQ(camera().rows.size(), 2u);
    EXPECT_EQ(camera().rows[1].size(), 71u);
    EXPECT_EQ(camera().rows[1][70], "f70");
    EXPECT_EQ(camera().rawLines[1], fields(100));
    EXPECT_EQ(exported(), "header\n" + fields(100) + "\n");
}

TEST_F(CameraFileTest, BlankLinesAreDroppedAndPaddedLinesTrimmedButTheirFieldsAreNot) {
    // Whitespace and carriage returns are trimmed from each line's ends and blank lines are
    // dropped, as with "\r\r". The last line counts without a line end, and the spaces inside
    // fields stay.
    ASSERT_TRUE(loadCameraText("  Category,Name,View \r\n"
                               "\n"
                               "   \t \r\n"
                               "\tCockpit , Pilot ,1\r\n"
                               "Outside,Wing,2\r\r"
                               "last,line,3"));
    EXPECT_EQ(camera().rawLines, (std::vector<std::string>{"Category,Name,View", "Cockpit , Pilot ,1",
                                                           "Outside,Wing,2", "last,line,3"}));
    EXPECT_EQ(camera().rows[1], (std::vector<std::string>{"Cockpit ", " Pilot ", "1"}));
}

// A spreadsheet's "CSV (Macintosh)" ends each line with a lone carriage return.
TEST_F(CameraFileTest, LinesEndAtACarriageReturnALineFeedOrBoth) {
    // Each of the three line ends must give the same three lines and two views.
    for (const std::string end : {"\r", "\n", "\r\n"}) {
        ASSERT_TRUE(loadCameraText("Category,Name,View" + end + "Cockpit,Pilot,1" + end + "Outside,Wing,2" + end));
        EXPECT_EQ(camera().rawLines,
                  (std::vector<std::string>{"Category,Name,View", "Cockpit,Pilot,1", "Outside,Wing,2"}))
            << testing::PrintToString(end);
        EXPECT_EQ(camera().viewIdCount, 2) << testing::PrintToString(end);
    }
}

TEST_F(CameraFileTest, ALongLineStaysOneLineAndOneRow) {
    // A single field of 3000 characters must not split the line, so index 3 holds it whole.
    const std::string longLine = "Cockpit,Pilot,1," + std::string(3000, 'x');
    ASSERT_TRUE(loadCameraText("header\n" + longLine + "\nOutside,Wing,2\n"));
    EXPECT_EQ(camera().rawLines.size(), 3u);
    EXPECT_EQ(camera().rows.size(), 3u);
    EXPECT_EQ(camera().rows[1][3].size(), 3000u);
    EXPECT_EQ(exported(), "header\n" + longLine + "\nOutside,Wing,2\n");
}

TEST_F(CameraFileTest, TheAircraftNameEndsAtItsFirstDot) {
    // From "B737.new.acf" only "B737" is used, so the decoy file named with ".new" must never be
    // read.
    host->setAircraft("Aircraft/Demo/B737.new.acf");
    writeFile("Vistrel_B737.csv", "header\nCockpit,Pilot,1\n");
    writeFile("Vistrel_B737.new.csv", "wrong file\n");
    ASSERT_TRUE(loadAircraftFile(camera()));
    EXPECT_EQ(camera().rawLines[0], "header");
    std::string written;
    EXPECT_TRUE(extractToAircraftFile(camera(), written));
    EXPECT_EQ(written, path("Tovenal_Vistrel_B737.csv"));
}

TEST_F(CameraFileTest, TheLinesTravelInTheConfigurationFileAndExportTrimmed) {
    // 1200 views in a "Cabin" category. The camera file is removed after the save, so the reload
    // can only get the lines from the configuration's JSON.
    std::string manyViews;
    for (int view = 1; view <= 1200; ++view)
        manyViews += "Cabin,Seat " + std::to_string(view) + "," + std::to_string(view) + "\n";
    ASSERT_TRUE(loadDocument(namedKeysDocument("Panel", {"one"}), "X-Keys_Demo.json"));
    ASSERT_TRUE(
        loadCameraText(" Category,Name,View\r\n\r\nCockpit,Pilot,1  \r\n\tOutside,Wing,0\r\n" + manyViews));
    camera().Comments = "views";
    ASSERT_EQ(saveConfiguration(configuration()), "");
    std::filesystem::remove(cameraFile());

    ASSERT_TRUE(loadKeyPadConfiguration(configuration())) << host->logText();
    EXPECT_EQ(camera().Comments, "views");
    EXPECT_EQ(camera().categoryCount, 3);
    // Cockpit, Outside and Cabin make 3 categories; view 0 is no view, so the Cabin rows give
    // 1200.
    EXPECT_EQ(camera().viewIdCount, 1200) << "1 to 1200";
    EXPECT_TRUE(sameText(exported(), "Category,Name,View\nCockpit,Pilot,1\nOutside,Wing,0\n" + manyViews));
}

// Files the configuration must not take: the record stays as it was, and nothing is logged.
struct RefusedCameraFile {
    const char* name;
    void (*prepare)(const std::string& path);
};

class RefusedCameraFileTest : public CameraFileTest,
                              public ::testing::WithParamInterface<RefusedCameraFile> {};

TEST_P(RefusedCameraFileTest, ChangesNothing) {
    ASSERT_TRUE(loadCameraText("header\nCockpit,Pilot,1\n"));
    // A good file is loaded first, so that a refused load can be told apart from a reset record.
    const VistrelConfiguration before = camera();
    std::filesystem::remove(cameraFile());
    GetParam().prepare(cameraFile());
    host->clearLog();

    EXPECT_FALSE(loadAircraftFile(camera()));

    EXPECT_EQ(camera().rawLines, before.rawLines);
    EXPECT_EQ(camera().rows, before.rows);
    EXPECT_EQ(camera().categoryCount, before.categoryCount);
    EXPECT_EQ(host->logText(), "");
}

// "Missing" leaves nothing at the path; "AFolder" puts a folder where the file would be.
INSTANTIATE_TEST_SUITE_P(Files, RefusedCameraFileTest,
                         ::testing::Values(RefusedCameraFile{"Missing", [](const std::string&) {}},
                                           RefusedCameraFile{"AFolder",
                                                             [](const std::string& p) {
                                                                 std::filesystem::create_directories(p);
                                                             }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Written by the same Windows programs as the legacy key files, and read the same way: a line
// that is not UTF-8 is Windows-1252.
TEST_F(CameraFileTest, AWindows1252FileIsReadAsUtf8) {
    // Lines that are not valid UTF-8 are converted, and the line already in UTF-8 is kept. Both
    // rows then share one category, and the log stays empty.
    ASSERT_TRUE(loadCameraText("Category,Name,View\r\nCaf\xe9,Pilot \x80,1\r\nCaf\xc3\xa9,Copilot,2\r\n"))
        << host->logText();
    EXPECT_EQ(camera().rawLines,
              (std::vector<std::string>{"Category,Name,View", "Caf\xc3\xa9,Pilot \xe2\x82\xac,1",
                                        "Caf\xc3\xa9,Copilot,2"}));
    EXPECT_EQ(camera().categoryCount, 1);
    EXPECT_EQ(camera().viewIdCount, 2);
    EXPECT_EQ(host->logText(), "");
}

TEST_F(CameraFileTest, AnExportThatCannotBeWrittenIsFalseWithThePath) {
    ASSERT_TRUE(loadCameraText("header\nCockpit,Pilot,1\n"));
    // The test stops before making the link unless the helper reports such writes refused here.
    ASSERT_TRUE(writesThroughLinksToDevicesAreRefused(path(""))) << "not trying /dev/full";
    std::filesystem::create_symlink("/dev/full", exportFile());
    host->clearLog();
    std::string written;
    // The export fails and logs an error, yet still reports the path it tried; the link itself is
    // left in place.
    EXPECT_FALSE(extractToAircraftFile(camera(), written));
    EXPECT_EQ(written, exportFile());
    EXPECT_TRUE(logHas("[ERROR] Unable to create " + exportFile() + " (not a plain file)")) << host->logText();
    EXPECT_TRUE(std::filesystem::is_symlink(exportFile()));
}

} // namespace
