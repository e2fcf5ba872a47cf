// The finder window and the Finders panel in the simulated X-Plane: filtering, the command history
// while some window holds tracking, the dataref pages and the tried expressive commands.
#include "CatalogFixture.h"
#include "WindowDriver.h"

#include "plugin/editor/EditorServices.h"
#include "plugin/editor/common/FinderWidget.h"
#include "plugin/editor/common/KeyPadUtilities.h"
#include "plugin/editor/common/ValueTexts.h"
#include "plugin/model/ExpressiveCommand.h"

#include "XPLMUtilities.h"

#include <map>

namespace {

// An editor that embeds the Finders panel, without a window of its own.
class FinderTestEditor : public KeyPadUtilities {
  public:
    // The Finders panel works on the unit this returns: here the editor's own default KeyPadUnit.
    KeyPadUnit* getEditUnit() override { return &unit; }
    KeyPadUnit unit;
};

// Adds the lines below to the fixture's catalog. Tests read that catalog through catalog() and
// drive the simulated X-Plane through host.
class FinderTest : public CatalogFixture {
  protected:
    // The filter "finder/" matches all five of these without regard to case (test/Finder/MixedCase
    // as well), which the first test counts.
    std::string extraDataRefLines() const override {
        return "test/Finder/MixedCase\tfloat\ty\tunits\tA mixed-case name\n"
               "test/finder/eight\tfloat[8]\ty\tunits\tAn array of eight\n"
               "test/finder/four\tint[4]\ty\tunits\tAn array of four\n"
               "test/finder/readonly\tfloat\tn\tunits\tA value nobody may write\n"
               "test/finder/result\tint\ty\tunits\tWhere tried commands write\n";
    }
    std::string extraCommandLines() const override {
        return "test/Finder/Mixed_Command\tA mixed-case command\n";
    }

    // Puts back default EditorServices first, so that services set by a test, whose lambda refers
    // to that test's locals, are not kept past it; then the base teardown runs.
    void TearDown() override {
        setEditorServices(EditorServices());
        CatalogFixture::TearDown();
    }

    // Two frames after showFinder let the new window be made and run once before the test reads
    // it.
    FinderWidget* openFinder() {
        FinderWidget* finder = showFinder();
        host->runFrames(2);
        return finder;
    }

    // Runs a command by name, as X-Plane would, so that tracking records it.
    void runCommand(const std::string& name) { XPLMCommandOnce(XPLMFindCommand(name.c_str())); }

    // shownDatarefRows are indexes into the catalog's shownDatarefs; they are mapped to names in
    // the finder's order.
    std::vector<std::string> shownDatarefNames(KeyPadUtilities& finder) {
        std::vector<std::string> names;
        const auto& shown = catalog().shownDatarefs();
        for (uint32_t row : finder.shownDatarefRows()) {
            names.emplace_back(shown[row]->name);
        }
        return names;
    }
};

TEST_F(FinderTest, AFilterTypedInLowerCaseFindsMixedCaseNames) {
    FinderWidget* finder = openFinder();
    // Lower case "finder/mixed" finds test/Finder/MixedCase; "mixed_c" finds
    // test/Finder/Mixed_Command below.
    finder->datarefFilter = "finder/mixed";
    EXPECT_EQ(shownDatarefNames(*finder), std::vector<std::string>{"test/Finder/MixedCase"});
    finder->commandFilter = "mixed_c";
    ASSERT_EQ(finder->shownCommandRows().size(), 1u);
    EXPECT_EQ(catalog().commands[finder->shownCommandRows()[0]].name, "test/Finder/Mixed_Command");
    finder->datarefFilter = "finder/";
    EXPECT_EQ(shownDatarefNames(*finder).size(), 5u) << "a shorter filter lists more again";
}

// The editor without a window holds tracking through its mode, apart from the finder window. The
// history keeps recording until neither holds tracking, then empties.
TEST_F(FinderTest, TheHistoryRecordsWhileAWindowHoldsTrackingAndEmptiesWhenAllLetGo) {
    FinderWidget* finder = openFinder();
    FinderTestEditor editor;
    editor.finderMode = KeyPadUtilities::kCommandFinder;
    editor.holdCommandTrackingByMode();
    runCommand("test/Finder/Mixed_Command");
    EXPECT_EQ(catalog().commandHistory, std::vector<std::string>{"test/Finder/Mixed_Command"});

    host->closeWindow(finder->WindowId());
    host->runFrames(3);
    EXPECT_FALSE(FinderWidget::exists()) << "closing deletes the window a frame later";
    runCommand("sim/electrical/battery_1_on");
    EXPECT_EQ(catalog().commandHistory.size(), 2u) << "the editor's finder still holds tracking";

    // kNoFinder drops the editor's hold, the last one, so the history is cleared and nothing more
    // is recorded.
    editor.finderMode = KeyPadUtilities::kNoFinder;
    editor.holdCommandTrackingByMode();
    EXPECT_TRUE(catalog().commandHistory.empty());
    runCommand("sim/electrical/battery_1_on");
    EXPECT_TRUE(catalog().commandHistory.empty());
}

TEST_F(FinderTest, AHoldReleasedAfterThePluginStopDestroyedTheCatalogDoesNothing) {
    FinderTestEditor editor;
    editor.finderMode = KeyPadUtilities::kDatarefFinder;
    editor.holdCommandTrackingByMode();
    // Stands in for the plugin stop: the catalog is gone before the editor lets go.
    CommandDatarefCatalog::destroyInstance();
    editor.releaseCommandTracking();
    EXPECT_FALSE(CommandDatarefCatalog::exists()) << "not made again by a window going away";
    EXPECT_FALSE(editor.holdsCommandTracking());
}

// The window counts as one holder in every mode. An unchanged listGeneration shows the lists were
// not rebuilt by the mode changes.
TEST_F(FinderTest, TheFinderWindowHoldsTrackingWhateverItsModeWithoutRebuilding) {
    FinderWidget* finder = openFinder();
    const uint64_t generation = catalog().listGeneration();
    for (int mode :
         {KeyPadUtilities::kNoFinder, KeyPadUtilities::kDatarefFinder, KeyPadUtilities::kNoFinder}) {
        finder->finderMode = mode;
        host->runFrames(2);
        EXPECT_EQ(catalog().getTrackingCount(), 1) << mode;
    }
    EXPECT_EQ(catalog().listGeneration(), generation);
}

TEST_F(FinderTest, AnArrayOfEightListsFiveValuesAndItsDetailPageAllEight) {
    FinderWidget* finder = openFinder();
    CatalogDataref* eight = catalog().findDataref("test/finder/eight");
    ASSERT_NE(eight, nullptr);
    std::vector<std::string> texts;
    NewDataRef dataref = eight->binding();
    // With a limit of 5, an array of 8 gives five texts, and true tells that more values remain.
    EXPECT_TRUE(listDatarefValues(texts, dataref, 5)) << "the row offers the rest behind \"...\"";
    EXPECT_EQ(texts.size(), 5u);

    // Sets element 7 to 2.5. The detail page shows it with its index and three decimals: "[7]
    // 2.500".
    host->setDataRef("test/finder/eight", 2.5, 7);
    finder->finderMode = KeyPadUtilities::kDatarefFinder;
    finder->openDetail("test/finder/eight");
    host->runFrames(2);
    ASSERT_EQ(finder->valueTexts.size(), 8u);
    EXPECT_EQ(finder->valueTexts[7], "[7] 2.500");
}

TEST_F(FinderTest, TheDetailPageFindsItsDatarefAgainAfterARebuildOrCloses) {
    FinderWidget* finder = openFinder();
    finder->finderMode = KeyPadUtilities::kDatarefFinder;
    finder->openDetail("test/finder/eight");
    host->runFrames(2);
    // A rebuild with the same lists: the detail page must point to the catalog's new entry for its
    // dataref.
    catalog().rebuildLists();
    host->runFrames(2);
    ASSERT_NE(finder->detailDataref(), nullptr);
    EXPECT_EQ(finder->detailDataref(), catalog().findDataref("test/finder/eight"));

    // A dataref browser with its own lists becomes the source; it lists only test/finder/four, so
    // the rebuild drops test/finder/eight.
    const XPLMPluginID browserId = host->addDataRefBrowser();
    host->dataRefBrowser(browserId)->useOwnLists = true;
    host->dataRefBrowser(browserId)->commands = {"sim/electrical/battery_1_on"};
    host->dataRefBrowser(browserId)->datarefs = {"test/finder/four"};
    catalog().rebuildLists();
    host->runFrames(2);
    EXPECT_FALSE(finder->hasDetail()) << "its dataref is no longer listed";
}

TEST_F(FinderTest, TheValueEditorClampsAnIndexToTheArray) {
    FinderWidget* finder = openFinder();
    finder->openValueEditor(catalog().findDataref("test/finder/four")->binding(), 0);
    // An int[4] keeps indexes 0 to 3: 9 becomes 3 and -2 becomes 0.
    finder->setHeldDatarefIndex(9);
    EXPECT_EQ(finder->heldDataref.getIndex(), 3);
    finder->setHeldDatarefIndex(-2);
    EXPECT_EQ(finder->heldDataref.getIndex(), 0);
}

// The expression writes 1 while the key is down and 0 once it is released. Trying the command
// writes 1 at once and the release comes on a later frame; if the command has gone by then, the
// result stays at 1.
TEST_F(FinderTest, ATriedDualTriggerCommandIsReleasedOnALaterFrameUnlessItWentAway) {
    std::vector<ExpressiveCommand> commands(1);
    commands[0].Name = "Gear";
    commands[0].DualTrigger = true;
    commands[0].setExpression("IF(qnt_key_down, 1, 0)");
    commands[0].resultDataref.bindByName("test/finder/result");
    EditorServices services;
    // Hands out pointers into commands, which it captures by reference, so after commands.clear()
    // it yields none.
    services.collectExpressiveCommands = [&](std::vector<ExpressiveCommand*>& out) {
        out.clear();
        for (ExpressiveCommand& command : commands) {
            out.push_back(&command);
        }
    };
    setEditorServices(services);
    FinderWidget* finder = openFinder();
    finder->finderMode = KeyPadUtilities::kCommandFinder;

    finder->tryExpressiveCommand(commands[0]);
    EXPECT_EQ(host->getDataRef("test/finder/result"), 1.0);
    host->runFrames(2);
    EXPECT_EQ(host->getDataRef("test/finder/result"), 0.0) << "released on the next frame";

    finder->tryExpressiveCommand(commands[0]);
    commands.clear(); // a reload took it away
    host->runFrames(2);
    EXPECT_EQ(host->getDataRef("test/finder/result"), 1.0);
}

// The finder drawn: a writable dataref's name is green and has an edit button, a read-only one
// neither.
class DrawnFinderTest : public FinderTest {
  protected:
    // Turns on drawing, so that the host renders window images for greenPixels to read.
    bool drawing() const override { return true; }

    // Reads red from the pixel's top byte, then green, then blue, and counts the strong green of
    // writable names: red below 60, green above 180, blue below 60.
    int greenPixels(const xpsim::Image& image) const {
        int count = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const uint32_t p = image.pixel(x, y);
                count +=
                    ((p >> 24) & 0xFF) < 60 && ((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) < 60 ? 1 : 0;
            }
        }
        return count;
    }

    // The finder filtered down to one dataref: the green of its row, and whether a click where the
    // edit button stands opens the value editor.
    std::pair<int, bool> rowOf(const std::string& name) {
        FinderWidget* finder = openFinder();
        finder->finderMode = KeyPadUtilities::kDatarefFinder;
        finder->datarefFilter = name;
        host->runFrames(2);
        const int green = greenPixels(host->windowImage(finder->WindowId()));
        WindowDriver driver(*host, finder->WindowId());
        const float rowY = 139.0f; // the first row of the list, below the filter and scan lines
        // Clicks at x 54, where a writable row's edit button stands; a held, valid dataref
        // afterwards means the value editor opened.
        driver.click(54.0f, rowY);
        host->runFrames(2);
        return {green, finder->heldDataref.isValid()};
    }
};

TEST_F(DrawnFinderTest, AReadOnlyDatarefHasNoEditButtonAndIsNotGreen) {
    const auto [readOnlyGreen, readOnlyEdits] = rowOf("test/finder/readonly");
    EXPECT_EQ(readOnlyGreen, 0);
    EXPECT_FALSE(readOnlyEdits);
    // Closing, then three frames, lets the window be deleted, so the next rowOf opens a new
    // finder.
    host->closeWindow(FinderWidget::instance()->WindowId());
    host->runFrames(3);
    const auto [writableGreen, writableEdits] = rowOf("test/Finder/MixedCase");
    EXPECT_GT(writableGreen, 50);
    EXPECT_TRUE(writableEdits);
}

} // namespace
