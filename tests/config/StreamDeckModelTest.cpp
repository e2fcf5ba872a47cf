// The Stream Deck configuration model: resets, name maps, prefixes, content tests, layout lists
// and the presses a reset must end.
#include "common/Md5.h"
#include "tests/config/StreamDeckFixture.h"

#include <functional>

namespace {

using StreamDeckModelTest = StreamDeckFixture;

TEST_F(StreamDeckModelTest, ResetNumbersTheDefinitionsAndEmptiesTheMaps) {
    document->keys[17].name = "named";
    document->keys[17].displayName = "Named";
    document->multiEncoders[3].encoders.resize(3);
    document->multiEncoders[3].currentEncoder = 2;
    document->expressiveCommands.emplace_back();
    document->filePath = "kept.json";
    document->rebuildNameMaps();
    ASSERT_EQ(document->findKey("named"), 17);

    document->reset();

    EXPECT_EQ(document->keys.size(), 512u);
    EXPECT_EQ(document->multiEncoders.size(), 64u);
    EXPECT_EQ(document->keys[17].displayName, "Key 17");
    EXPECT_EQ(document->multiEncoders[3].displayName, "Encoder 3");
    EXPECT_EQ(document->multiEncoders[3].encoders.size(), 1u);
    EXPECT_EQ(document->multiEncoders[3].currentEncoder, 0u);
    EXPECT_TRUE(document->keyIndexByName.empty());
    EXPECT_TRUE(document->multiEncoderIndexByName.empty());
    EXPECT_TRUE(document->expressiveCommands.empty());
    EXPECT_EQ(document->filePath, "kept.json");
    EXPECT_FALSE(document->hasContent());
}

TEST_F(StreamDeckModelTest, TheFirstDefinitionOfANameWinsUntilItIsRenamed) {
    document->keys[5].name = "twin";
    document->keys[9].name = "twin";
    document->multiEncoders[2].name = "dial";
    document->rebuildNameMaps();
    EXPECT_EQ(document->findKey("twin"), 5);
    EXPECT_EQ(document->findMultiEncoder("dial"), 2);
    EXPECT_EQ(document->findKey("dial"), -1);

    document->keys[5].name = "renamed";
    document->keys[5].displayName = "Shown";
    document->rebuildNameMaps();
    EXPECT_EQ(document->findKey("twin"), 9);
    EXPECT_EQ(document->keys[5].displayName, "Shown") << "a named definition keeps its display name";
    document->keys[5].name.clear();
    document->rebuildNameMaps();
    EXPECT_EQ(document->keys[5].displayName, "Key 5");
}

TEST_F(StreamDeckModelTest, PrefixesAreAppliedOnceAndRemovedOnlyWhereTheyWereApplied) {
    document->keys[0].name = "gear";
    document->keys[1].name = "flaps";
    document->keys[1].prefix = "Old_";
    document->keys[2].prefix = "P_"; // unnamed: untouched by apply
    document->multiEncoders[0].name = "hdg";

    document->applyNamePrefix("P_");
    document->applyNamePrefix("P_");
    EXPECT_EQ(document->keys[0].name, "P_gear");
    EXPECT_EQ(document->keys[0].prefix, "P_");
    EXPECT_EQ(document->keys[1].name, "flaps");
    EXPECT_EQ(document->multiEncoders[0].name, "P_hdg");
    EXPECT_EQ(document->findKey("P_gear"), 0);
    EXPECT_EQ(document->prefixesInUse.size(), 2u);

    document->keys[0].name = "renamed"; // the prefix matches, the name no longer begins with it
    document->removeNamePrefix("P_");
    EXPECT_EQ(document->keys[0].name, "renamed");
    EXPECT_EQ(document->keys[0].prefix, "");
    EXPECT_EQ(document->multiEncoders[0].name, "hdg");
    EXPECT_EQ(document->keys[2].prefix, "");
    EXPECT_EQ(document->keys[1].prefix, "Old_");
    EXPECT_EQ(document->findMultiEncoder("hdg"), 0);
}

TEST_F(StreamDeckModelTest, ContentTests) {
    SDKeyDefinition key(4);
    key.prefix = "P";
    key.tag = "T";
    EXPECT_FALSE(key.hasContent()) << "prefix and tag alone are no content";
    key.numericDataref.setName("test/int");
    EXPECT_TRUE(key.hasContent());

    SDMultiEncoder multiEncoder(1);
    EXPECT_FALSE(multiEncoder.hasContent());
    multiEncoder.addEncoder();
    EXPECT_TRUE(multiEncoder.hasContent()) << "two encoders are always content";
    multiEncoder.reset(1);
    multiEncoder.encoders[0].counterclockwiseCommand.name = "test/command";
    EXPECT_TRUE(multiEncoder.hasContent());
    multiEncoder.reset(1);
    multiEncoder.encoders[0].touchTapKey.comments = "touch";
    EXPECT_TRUE(multiEncoder.hasContent());
}

TEST_F(StreamDeckModelTest, LayoutListOperations) {
    SDConditionalLayouts layouts;
    EXPECT_EQ(layouts.getAddLabel(), "Add Layout");
    layouts.addPendingItem();
    EXPECT_EQ(layouts.itemCount(), 0) << "nothing without a pending add";

    layouts.addPending = true;
    layouts.addPendingItem();
    layouts.addPending = true;
    layouts.addPendingItem();
    ASSERT_EQ(layouts.itemCount(), 2);
    EXPECT_EQ(layouts.items[0].logicTest.type, LogicTest::kAlwaysTrue);
    EXPECT_EQ(layouts.items[1].logicTest.type, LogicTest::kEqual);
    EXPECT_EQ(layouts.items[1].logicTest.getCompareValue(), "1");
    EXPECT_EQ(layouts.selectedIndex, 1);
    EXPECT_FALSE(layouts.addPending);

    layouts.items[0].layoutText = "first";
    layouts.items[0].updateUuid();
    layouts.swapItems(0, 1);
    EXPECT_EQ(layouts.items[1].layoutText, "first");
    EXPECT_EQ(layouts.items[1].uuid, md5Hex("first"));
    EXPECT_EQ(layouts.selectedIndex, 1);

    layouts.removeItem(1);
    EXPECT_EQ(layouts.selectedIndex, 0);
    layouts.defaultItem.layoutText = "default";
    layouts.defaultItem.updateUuid();
    layouts.clear();
    EXPECT_EQ(layouts.itemCount(), 0);
    EXPECT_EQ(layouts.defaultItem.layoutText, "");
    EXPECT_EQ(layouts.defaultItem.uuid, "");

    SDLayoutItem item;
    item.updateUuid();
    EXPECT_EQ(item.uuid, "");
    item.layoutText = "x";
    item.updateUuid();
    EXPECT_EQ(item.uuid.size(), 32u);
    EXPECT_EQ(item.uuid.find_first_not_of("0123456789abcdef"), std::string::npos);
}

// A key whose press began a Continuous command; every way of replacing the whole document ends
// that command and leaves no listed press behind, while edits of the definitions leave it to
// its release.
class StreamDeckPressTest : public StreamDeckModelTest {
  protected:
    void beginContinuousPress(SDKeyDefinition& key) {
        key.conditionalCommands.addPending = true;
        key.conditionalCommands.addPendingItem();
        ConditionalCommandItem& item = key.conditionalCommands.items[0];
        item.commandSet.commands.emplace_back(XPLMFindCommand("test/command"), "test/command",
                                              kModeContinuous);
        document->presses.pressKey(kHeldKey, key);
        processPendingPresses();
        host->runFrame();
        ASSERT_EQ(countJournal("begin"), 1);
        ASSERT_EQ(countPendingPresses(), 1u);
    }

    void release() {
        document->presses.releaseKey(kHeldKey);
        for (int frame = 0; frame < 3; ++frame) {
            processPendingPresses();
            host->runFrame();
        }
    }

    const SDPressPlace kHeldKey{"deck", "key"};

    int countJournal(const std::string& kind) const {
        int count = 0;
        for (const xpsim::JournalEntry& entry : host->journal())
            count += entry.command == "test/command" && entry.kind == kind ? 1 : 0;
        return count;
    }
};

TEST_F(StreamDeckPressTest, ResetEndsABegunCommandAndKeepsTheDefinitionsInPlace) {
    const SDKeyDefinition* first = &document->keys[0];
    beginContinuousPress(document->keys[0]);
    document->reset();
    EXPECT_EQ(countJournal("end"), 1);
    EXPECT_EQ(countPendingPresses(), 0u);
    EXPECT_EQ(&document->keys[0], first);
}

TEST_F(StreamDeckPressTest, OverwrittenAndMovedDefinitionsLeaveThePressToItsRelease) {
    const struct {
        const char* what;
        std::function<SDKeyDefinition&(SDConfiguration&)> pressed;
        std::function<void(SDConfiguration&)> change;
    } cases[] = {
        {"an overwritten key", [](SDConfiguration& d) -> SDKeyDefinition& { return d.keys[0]; },
         [](SDConfiguration& d) { d.keys[0] = SDKeyDefinition(7); }},
        {"the touch strip of encoders that moved and went",
         [](SDConfiguration& d) -> SDKeyDefinition& {
             d.multiEncoders[0].addEncoder();
             d.multiEncoders[0].addEncoder();
             return d.multiEncoders[0].encoders[2].touchTapKey;
         },
         [](SDConfiguration& d) {
             d.multiEncoders[0].addEncoder(); // the vector grows and moves every encoder
             d.multiEncoders[0].encoders.clear();
         }},
    };
    for (const auto& c : cases) {
        host->clearJournal();
        document->reset();
        beginContinuousPress(c.pressed(*document));
        c.change(*document);
        processPendingPresses();
        host->runFrame();
        EXPECT_EQ(countJournal("end"), 0) << c.what;
        release();
        EXPECT_EQ(countJournal("end"), 1) << c.what;
        EXPECT_EQ(countJournal("begin"), 1) << c.what;
        EXPECT_EQ(countPendingPresses(), 0u) << c.what;
    }
}

TEST_F(StreamDeckPressTest, LoadingEndsThePressesOfTheDocument) {
    beginContinuousPress(document->keys[3]);
    ASSERT_TRUE(loadStreamDeckFile({{"Comments", ""}}));
    EXPECT_EQ(countJournal("end"), 1);
    EXPECT_EQ(countPendingPresses(), 0u);
}

} // namespace
