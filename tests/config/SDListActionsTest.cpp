// The Definition List and Selected Append operations on a Stream Deck document, without frames:
// shown rows and their order, moves, clears, copies from another file, the "identical" notes,
// and what odd names and held presses do to them.
#include "plugin/editor/streamdeck/SDEncoderEditActions.h"
#include "plugin/editor/streamdeck/SDListActions.h"
#include "tests/config/StreamDeckFixture.h"

#include "plugin/model/PendingPress.h"

#include "XPLMUtilities.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using SDListActionsTest = StreamDeckFixture;

// A key with content: a name, or only comments when the name is empty.
void sdListDefine(SDKeyDefinition& key, const std::string& name, const std::string& comments = "",
                  const std::string& tag = "") {
    key.name = name;
    // When both name and comments are empty, the comments become "defined", so the key is never
    // left blank: sdListDefine(k, "") gives name "" and comments "defined".
    key.comments = comments.empty() && name.empty() ? "defined" : comments;
    key.tag = tag;
}

// What identifies a key in the tests: its Name, else its Comments.
std::string sdListLabelOf(const SDKeyDefinition& key) {
    // Unnamed keys are told apart in the assertions by their comments; key 4 in the move test, for
    // example, reads "four".
    return key.name.empty() ? key.comments : key.name;
}

// Collects labels for the inclusive range from..to without bounds checks, so both ends must lie
// within the key array; sdListLabelsAt(doc, 2, 5) returns four labels.
std::vector<std::string> sdListLabelsAt(const SDConfiguration& document, int from, int to) {
    std::vector<std::string> labels;
    for (int i = from; i <= to; ++i) {
        labels.push_back(sdListLabelOf(document.keys[static_cast<std::size_t>(i)]));
    }
    return labels;
}

// One row-selection case: the two check boxes, the filter text and the expected key indices in
// ascending index order.
struct SDListRowsCase {
    const char* what;
    bool showDefined;
    bool showUndefined;
    const char* filter;
    std::vector<int> keys; // of 0..15 only, or every key with -1
};

// The filter is matched case-insensitively against Name, Comments and Tag, and rows appear only
// for the categories whose box is ticked.
TEST_F(SDListActionsTest, TheCheckBoxesAndTheFilterChooseTheRows) {
    sdListDefine(document->keys[3], "Alpha Gear");
    sdListDefine(document->keys[7], "", "lights ALPHA note");
    // Key 9 matches "alpha" only through its tag, so the mixed-case case shows that the filter
    // reads tags as well.
    sdListDefine(document->keys[9], "Flaps", "", "alpha tagged");
    document->keys[12].tag = "Alpha"; // a tag alone is no content
    // The tests rebuild the name maps after editing fields directly and before any action reads
    // them.
    document->rebuildNameMaps();
    const std::vector<SDListRowsCase> cases{
        {"both boxes off", false, false, "", {}},
        {"both boxes on", true, true, "", {-1}},
        {"defined only", true, false, "", {3, 7, 9}},
        {"on Name, Comments and Tag, any case", true, false, "aLpHa", {3, 7, 9}},
        {"undefined rows filtered by tag", false, true, "alpha", {12}},
        {"a text no row holds", true, true, "zzz", {}},
        {"format characters are plain text", true, true, "%n", {}},
    };
    for (const SDListRowsCase& c : cases) {
        const SDListFilter filter{c.showDefined, c.showUndefined, c.filter};
        // Sorting by index keeps the rows in key order, so each expected vector can be written
        // ascending.
        const std::vector<int> rows = definitionListKeyRows(*document, filter, kSDSortByIndex);
        // The value -1 stands for every row. Only the counts are checked then: 512 key rows and 64
        // multi-encoder rows.
        if (c.keys == std::vector<int>{-1}) {
            EXPECT_EQ(rows.size(), 512u) << c.what;
            EXPECT_EQ(definitionListMultiEncoderRows(*document, filter, kSDSortByIndex).size(), 64u)
                << c.what;
        } else {
            EXPECT_EQ(rows, c.keys) << c.what;
        }
    }
    // With both boxes off, the multi-encoder list is empty as well, matching the first case for
    // keys.
    EXPECT_TRUE(definitionListMultiEncoderRows(*document, {false, false, ""}, kSDSortByIndex).empty());
}

// A sort mode and the key indices expected for the defined keys under it.
struct SDListSortCase {
    int sortBy;
    std::vector<int> order;
};

TEST_F(SDListActionsTest, RowsFollowTheBytesOfTheirSortTextsAndEqualTextsKeepIndexOrder) {
    sdListDefine(document->keys[0], "zulu", "", "T2");
    sdListDefine(document->keys[1], "alpha");
    sdListDefine(document->keys[2], "Bravo", "", "T1");
    sdListDefine(document->keys[3], "", "unnamed", "T1");
    sdListDefine(document->keys[4], "delta");
    sdListDefine(document->keys[10], "", "unnamed ten");
    document->rebuildNameMaps();
    // In the name sort, "Bravo", "Key 10" and "Key 3" lead because 'B' and 'K' are below every
    // small letter; "alpha", "delta" and "zulu" follow.
    const std::vector<SDListSortCase> cases{
        {kSDSortByIndex, {0, 1, 2, 3, 4, 10}},
        // Capitals before small letters; unnamed keys by "Key <index>": key 10 before key 3.
        {kSDSortByFunctionName, {2, 10, 3, 1, 4, 0}},
        // Untagged first in index order, then by tag, equal tags in index order.
        {kSDSortByTag, {1, 4, 10, 2, 3, 0}},
        {7, {0, 1, 2, 3, 4, 10}},
    };
    // The value 7 is none of the named sort constants, and its case expects index order.
    for (const SDListSortCase& c : cases) {
        EXPECT_EQ(definitionListKeyRows(*document, {true, false, ""}, c.sortBy), c.order)
            << "sort " << c.sortBy;
    }

    document->multiEncoders[2].encoders.resize(2); // content without a name
    // Dial 10 also has content but no name. The expected order 5, 10, 2 matches "Dial", "Encoder
    // 10" and "Encoder 2" compared byte by byte.
    document->multiEncoders[10].encoders.resize(2);
    document->multiEncoders[5].name = "Dial";
    EXPECT_EQ(definitionListMultiEncoderRows(*document, {true, false, ""}, kSDSortByFunctionName),
              (std::vector<int>{5, 10, 2}));
}

// moved is what moveKey returns; positions2to5 lists the labels expected at keys 2 to 5
// afterwards.
struct SDListMoveCase {
    int source;
    int target;
    bool moved;
    std::vector<std::string> positions2to5;
};

TEST_F(SDListActionsTest, ADropTakesTheKeyOutAndShiftsThoseBetweenTowardsItsOldPlace) {
    // Moving 5 onto 2 shifts keys 2 to 4 up by one, and moving 2 onto 5 shifts keys 3 to 5 down. A
    // drop on itself, a target of 512 or a source of -1 returns false and leaves the order as it
    // was.
    const std::vector<SDListMoveCase> cases{
        {5, 2, true, {"five", "two", "three", "four"}},   {2, 5, true, {"three", "four", "five", "two"}},
        {3, 3, false, {"two", "three", "four", "five"}},  {5, 512, false, {"two", "three", "four", "five"}},
        {-1, 2, false, {"two", "three", "four", "five"}},
    };
    for (const SDListMoveCase& c : cases) {
        // Each case starts from a reset document because moveKey changes it in place.
        document->reset();
        sdListDefine(document->keys[2], "two");
        sdListDefine(document->keys[3], "three");
        sdListDefine(document->keys[4], "", "four"); // unnamed: its display name follows its place
        sdListDefine(document->keys[5], "five");
        document->rebuildNameMaps();

        EXPECT_EQ(moveKey(*document, c.source, c.target), c.moved) << c.source << " on " << c.target;
        EXPECT_EQ(sdListLabelsAt(*document, 2, 5), c.positions2to5) << c.source << " on " << c.target;
        for (int i = 2; i <= 5; ++i) {
            const SDKeyDefinition& key = document->keys[static_cast<std::size_t>(i)];
            // An unnamed key is checked by its displayName, which must give its new index. In the
            // 5-on-2 case, "four" moves from 4 to 5 and must read "Key 5". Named keys are checked
            // with findKey instead.
            if (key.name.empty()) {
                EXPECT_EQ(key.displayName, "Key " + std::to_string(i)) << "the maps were rebuilt";
            } else {
                EXPECT_EQ(document->findKey(key.name), i) << "the maps were rebuilt";
            }
        }
    }
}

// Slot 5 is moved onto 2 and every saved and runtime field must arrive intact, while the dials in
// between shift and their names stay findable.
TEST_F(SDListActionsTest, AMovedDialTakesEveryFieldAlong) {
    // dragged refers to slot 5 itself, so the checks after the move read slot 2 again rather than
    // this reference.
    SDMultiEncoder& dragged = document->multiEncoders[5];
    dragged.name = "PFX_Dial";
    dragged.prefix = "PFX_";
    dragged.comments = "moved dial";
    dragged.tag = "T";
    dragged.fingerprint = "f5";
    dragged.encoders.resize(3);
    dragged.encoders[2].functionName = "third";
    // The runtime fields get distinct values so the checks show they travel with the dial along
    // with the saved fields.
    dragged.resetTime = 7;
    dragged.currentEncoder = 2;
    dragged.lastActivity = 13;
    dragged.usePrimaryEncoderLogic = false;
    document->multiEncoders[2].name = "Was Two";
    document->rebuildNameMaps();

    ASSERT_TRUE(moveMultiEncoder(*document, 5, 2));

    const SDMultiEncoder& moved = document->multiEncoders[2];
    EXPECT_EQ(moved.name, "PFX_Dial");
    EXPECT_EQ(moved.prefix, "PFX_");
    EXPECT_EQ(moved.comments, "moved dial");
    EXPECT_EQ(moved.tag, "T");
    EXPECT_EQ(moved.fingerprint, "f5");
    ASSERT_EQ(moved.encoders.size(), 3u);
    EXPECT_EQ(moved.encoders[2].functionName, "third");
    EXPECT_EQ(moved.resetTime, 7);
    EXPECT_EQ(moved.currentEncoder, 2u);
    EXPECT_EQ(moved.lastActivity, 13);
    EXPECT_FALSE(moved.usePrimaryEncoderLogic);
    // The move shifts slots 2 to 4 into 3 to 5, so "Was Two" is expected at 3, and slot 5 receives
    // the empty old slot 4, shown as "Encoder 5".
    EXPECT_EQ(document->multiEncoders[3].name, "Was Two");
    EXPECT_EQ(document->multiEncoders[5].displayName, "Encoder 5");
    EXPECT_EQ(document->findMultiEncoder("PFX_Dial"), 2);
    EXPECT_EQ(document->findMultiEncoder("Was Two"), 3);
    // 64 lies past the last dial index, so the move is refused.
    EXPECT_FALSE(moveMultiEncoder(*document, 2, 64));
}

// Clearing resets a single slot in place without shifting its neighbours, and the name maps forget
// the cleared name.
TEST_F(SDListActionsTest, ClearEmptiesOneDefinitionInPlaceAndForgetsItsName) {
    sdListDefine(document->keys[6], "Cleared", "note", "tag");
    document->keys[7].name = "Kept";
    document->multiEncoders[4].name = "Cleared Dial";
    document->multiEncoders[4].encoders.resize(2);
    document->rebuildNameMaps();

    clearKey(*document, 6);
    clearMultiEncoder(*document, 4);
    clearKey(*document, 512); // out of range: nothing

    EXPECT_FALSE(document->keys[6].hasContent());
    // The tag is cleared too, even though a tag alone does not count as content.
    EXPECT_EQ(document->keys[6].tag, "");
    EXPECT_EQ(document->keys[6].displayName, "Key 6");
    // findKey gives -1 for a name that no key holds.
    EXPECT_EQ(document->findKey("Cleared"), -1);
    EXPECT_EQ(document->findKey("Kept"), 7);
    EXPECT_FALSE(document->multiEncoders[4].hasContent());
    EXPECT_EQ(document->multiEncoders[4].displayName, "Encoder 4");
    EXPECT_EQ(document->findMultiEncoder("Cleared Dial"), -1);
}

// Selected Append: a second document as the source of the copies.
class SDSelectedAppendTest : public StreamDeckFixture {
  protected:
    // Each test gets a fresh, empty source document.
    void SetUp() override {
        StreamDeckFixture::SetUp();
        source = std::make_unique<SDConfiguration>();
    }

    // The source is freed before the fixture's own teardown.
    void TearDown() override {
        source.reset();
        StreamDeckFixture::TearDown();
    }

    // Every box taken is dropped unless its title is "Error", so other boxes an action shows do
    // not change the count.
    std::vector<MessageBoxRequest> errorBoxes() {
        std::vector<MessageBoxRequest> shown = takeBoxes();
        shown.erase(std::remove_if(shown.begin(), shown.end(),
                                   [](const MessageBoxRequest& box) { return box.title != "Error"; }),
                    shown.end());
        return shown;
    }

    std::unique_ptr<SDConfiguration> source;
};

// The source lists only defined entries, and its filter reads Name and Comments but not Tag.
TEST_F(SDSelectedAppendTest, TheSourceListsItsDefinedEntriesFilteredOnNameAndCommentsOnly) {
    sdListDefine(source->keys[4], "Alpha");
    sdListDefine(source->keys[9], "", "alpha in comments");
    // Key 11 is listed with an empty filter but not under "ALPHA", because the tag is not searched
    // here, unlike in the definition list.
    sdListDefine(source->keys[11], "Other", "", "alpha in tag");
    source->multiEncoders[2].comments = "Alpha dial";
    source->multiEncoders[2].encoders.resize(2);
    source->multiEncoders[5].comments = "alpha, but comments alone are no content";
    source->expressiveCommands.resize(3);
    auto command = source->expressiveCommands.begin();
    // The first command has only comments. It is left out of every list even though its comments
    // match.
    command->Comments = "unnamed alpha";
    (++command)->Name = "Alpha Command";
    (++command)->Name = "Beta";

    EXPECT_EQ(appendSourceKeyRows(*source, ""), (std::vector<int>{4, 9, 11}));
    EXPECT_EQ(appendSourceKeyRows(*source, "ALPHA"), (std::vector<int>{4, 9}));
    EXPECT_EQ(appendSourceMultiEncoderRows(*source, "alpha"), (std::vector<int>{2}));
    // The result holds pointers into source->expressiveCommands.
    const std::vector<ExpressiveCommand*> all = appendSourceExpressiveCommands(*source, "");
    ASSERT_EQ(all.size(), 2u) << "a command without a Name is not listed";
    EXPECT_EQ(all[0]->Name, "Alpha Command");
    EXPECT_EQ(appendSourceExpressiveCommands(*source, "beta").size(), 1u);
}

// Whether the second copy replaces or is appended under a new name, where it is expected to land,
// and the name it is expected to carry.
struct SDSecondCopyCase {
    const char* what;
    bool replace;
    int documentKey; // where the second source key went
    const char* documentName;
};

// Both cases first append source key 4, then bring in source key 9 with the same name, either as a
// new key or by replacing the earlier copy.
TEST_F(SDSelectedAppendTest, AppendThenAppendNewOrReplaceForASecondKeyOfTheSameName) {
    const std::vector<SDSecondCopyCase> cases{
        {"Append New", false, 3, "New Alpha"},
        {"Replace", true, 2, "Alpha"},
    };
    for (const SDSecondCopyCase& c : cases) {
        document->reset();
        source->reset();
        sdListDefine(document->keys[0], "Used");
        sdListDefine(document->keys[1], "", "used too");
        document->rebuildNameMaps();
        // Both source keys are named "Alpha", so the second copy meets a name the document already
        // holds.
        sdListDefine(source->keys[4], "Alpha", "first");
        sdListDefine(source->keys[9], "Alpha", "second");
        source->keys[9].prefix = "P2_"; // the document's prefixes in use come from the rebuilt maps
        source->rebuildNameMaps();

        // Key 2 is the first free key because keys 0 and 1 have content. With the new-name flag
        // off, the copy keeps the name "Alpha".
        EXPECT_EQ(appendKeyFromSource(*document, *source, 4, false), 2) << c.what;
        EXPECT_EQ(document->keys[2].comments, "first");
        EXPECT_EQ(document->findKey("Alpha"), 2) << "the maps are rebuilt";
        EXPECT_EQ(appendSourceKeyRows(*source, ""), std::vector<int>{9}) << "the copied key leaves the list";

        // Replace writes over key 2, which holds "Alpha". Append New takes the next free key, 3,
        // under the name "New Alpha".
        if (c.replace) {
            EXPECT_TRUE(replaceKeyFromSource(*document, *source, 9));
        } else {
            EXPECT_EQ(appendKeyFromSource(*document, *source, 9, true), 3);
        }
        EXPECT_EQ(document->keys[static_cast<std::size_t>(c.documentKey)].comments, "second") << c.what;
        EXPECT_EQ(document->keys[static_cast<std::size_t>(c.documentKey)].name, c.documentName) << c.what;
        EXPECT_EQ(document->findKey(c.documentName), c.documentKey) << c.what;
        // In both branches, the second key's prefix must appear among the document's prefixes in
        // use.
        EXPECT_EQ(document->prefixesInUse.count("P2_"), 1u) << c.what << ": the maps are rebuilt";
        EXPECT_TRUE(appendSourceKeyRows(*source, "").empty()) << c.what;
        EXPECT_EQ(document->keys[0].name, "Used");
        EXPECT_EQ(document->keys[1].comments, "used too");
    }
}

// Appended dials take the first free dial slot, and replacing matches dials by name.
TEST_F(SDSelectedAppendTest, DialsAppendIntoTheFirstFreeDialAndReplaceByName) {
    document->multiEncoders[0].name = "Busy";
    document->multiEncoders[1].name = "Heading";
    document->rebuildNameMaps();
    source->multiEncoders[3].name = "Heading";
    source->multiEncoders[3].encoders.resize(2);
    source->multiEncoders[6].name = "Course";

    // Dials 0 and 1 are taken, so "Course" lands in 2 and keeps its name.
    EXPECT_EQ(appendMultiEncoderFromSource(*document, *source, 6, false), 2);
    EXPECT_EQ(document->findMultiEncoder("Course"), 2);
    // Source dial 3, "Heading", overwrites document dial 1 by name, and the source slot is emptied
    // afterwards.
    EXPECT_TRUE(replaceMultiEncoderFromSource(*document, *source, 3));
    EXPECT_EQ(document->multiEncoders[1].encoders.size(), 2u);
    EXPECT_FALSE(source->multiEncoders[3].hasContent());
    EXPECT_FALSE(replaceMultiEncoderFromSource(*document, *source, 6)) << "emptied: no name to replace";
}

struct SDNoFreeSlotCase {
    const char* what;
    bool dials;
};

// One pass for keys and one for dials: every slot is named, so the append must fail with a single
// error box.
TEST_F(SDSelectedAppendTest, AFullDocumentShowsNoFreeSlotsAndChangesNothing) {
    for (const SDNoFreeSlotCase& c : {SDNoFreeSlotCase{"keys", false}, SDNoFreeSlotCase{"dials", true}}) {
        document->reset();
        source->reset();
        // Every key and every dial is named, so neither list has a free slot.
        for (int i = 0; i < SDConfiguration::kKeyCount; ++i) {
            document->keys[static_cast<std::size_t>(i)].name = "k" + std::to_string(i);
        }
        for (int i = 0; i < SDConfiguration::kMultiEncoderCount; ++i) {
            document->multiEncoders[static_cast<std::size_t>(i)].name = "d" + std::to_string(i);
        }
        document->rebuildNameMaps();
        source->keys[3].name = "Fresh";
        source->multiEncoders[3].name = "Fresh";
        // A JSON snapshot taken before the append is compared afterwards to show nothing changed.
        // takeBoxes first drops the boxes left from setup.
        const std::string before = document->toJsonText(true);
        takeBoxes();

        // Keys are tried with the new-name flag on and dials with it off; both must still return
        // -1.
        const int slot = c.dials ? appendMultiEncoderFromSource(*document, *source, 3, false)
                                 : appendKeyFromSource(*document, *source, 3, true);

        EXPECT_EQ(slot, -1) << c.what;
        const std::vector<MessageBoxRequest> boxes = errorBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].text, "No Free Slots");
        EXPECT_EQ(document->toJsonText(true), before) << c.what;
        EXPECT_EQ(c.dials ? source->multiEncoders[3].name : source->keys[3].name, "Fresh")
            << "the source stays";
    }
}

// Appending adds a command at the end, and replacing overwrites only the first document command
// with the same name.
TEST_F(SDSelectedAppendTest, ExpressiveCommandsAppendAtTheEndOrReplaceTheFirstOfTheirName) {
    // Two document commands share the name "Shared", so the replace can show it touches only the
    // first.
    document->expressiveCommands.resize(2);
    document->expressiveCommands.front().Name = "Shared";
    document->expressiveCommands.back().Name = "Shared";
    source->expressiveCommands.resize(2);
    // fresh and shared refer into the source list, and the calls empty them in place.
    ExpressiveCommand& fresh = source->expressiveCommands.front();
    ExpressiveCommand& shared = source->expressiveCommands.back();
    fresh.Name = "Fresh";
    shared.Name = "Shared";
    shared.Comments = "from the source";

    EXPECT_EQ(findExpressiveCommand(*document, "Fresh"), nullptr);
    appendExpressiveCommandFromSource(*document, fresh, false);
    EXPECT_EQ(document->expressiveCommands.back().Name, "Fresh");
    EXPECT_EQ(fresh.Name, "") << "the source command is emptied";

    // A copy is kept before the replace empties shared, so it can be appended again later.
    ExpressiveCommand kept = shared;
    EXPECT_TRUE(replaceExpressiveCommandFromSource(*document, shared));
    EXPECT_EQ(document->expressiveCommands.front().Comments, "from the source");
    EXPECT_EQ(std::next(document->expressiveCommands.begin())->Comments, "") << "only the first of the name";
    EXPECT_EQ(shared.Name, "");
    EXPECT_FALSE(replaceExpressiveCommandFromSource(*document, shared))
        << "an emptied command replaces nothing";

    // With the new-name flag on, the copy of "Shared" is appended as "New Shared", which gives
    // four commands: Shared, Shared, Fresh and New Shared.
    appendExpressiveCommandFromSource(*document, kept, true);
    EXPECT_EQ(document->expressiveCommands.back().Name, "New Shared");
    EXPECT_EQ(document->expressiveCommands.size(), 4u);
}

// Identity compares the stored fingerprints of the source entry and the document entry with the
// same name.
TEST_F(SDSelectedAppendTest, IdenticalMeansEqualFingerprintsOfTheEntryOfTheSameName) {
    sdListDefine(document->keys[2], "Same", "words");
    document->multiEncoders[2].name = "Same";
    document->expressiveCommands.resize(1);
    document->expressiveCommands.front().Name = "Same";
    document->rebuildNameMaps();
    sdListDefine(source->keys[7], "Same", "words");
    source->multiEncoders[7].name = "Same";
    source->expressiveCommands.resize(1);
    source->expressiveCommands.front().Name = "Same";
    // Fingerprints are computed explicitly here. Identity compares these stored values, not the
    // current fields.
    document->updateFingerprints();
    source->updateFingerprints();
    const ExpressiveCommand& command = source->expressiveCommands.front();

    EXPECT_TRUE(keyIsIdentical(*document, *source, 7));
    EXPECT_TRUE(multiEncoderIsIdentical(*document, *source, 7));
    EXPECT_TRUE(expressiveCommandIsIdentical(*document, command));

    // Edited after the fingerprints were made: still reported identical until they are renewed.
    document->keys[2].comments = "edited";
    document->multiEncoders[2].tag = "edited";
    document->expressiveCommands.front().Comments = "edited";
    EXPECT_TRUE(keyIsIdentical(*document, *source, 7));
    // Renewing only the document's fingerprints is enough to make all three comparisons differ.
    document->updateFingerprints();
    EXPECT_FALSE(keyIsIdentical(*document, *source, 7));
    EXPECT_FALSE(multiEncoderIsIdentical(*document, *source, 7));
    EXPECT_FALSE(expressiveCommandIsIdentical(*document, command));
    EXPECT_FALSE(keyIsIdentical(*document, *source, 8)) << "no key of an empty name";
}

// Names containing format and hash characters check that lookups, replaces and filters treat them
// as literal text.
TEST_F(SDSelectedAppendTest, OddAndEqualNamesPickTheRightDefinitions) {
    const std::vector<std::string> names{"%n", "##", "%s%s%s", "Twice"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        document->keys[i + 2].name = names[i];
        document->keys[i + 20].name = names[i]; // a duplicate later in the list
    }
    document->rebuildNameMaps();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int first = static_cast<int>(i) + 2;
        const int second = static_cast<int>(i) + 20;
        // duplicateKeyIndex points a later duplicate at the first key of the same name, and gives
        // -1 for that first key.
        EXPECT_EQ(duplicateKeyIndex(*document, second), first) << names[i];
        EXPECT_EQ(duplicateKeyIndex(*document, first), -1) << names[i];
        source->keys[i].name = names[i];
        source->keys[i].comments = "source " + names[i];
        // Replace writes over the first key of the name only: the "%n" source lands in key 2,
        // while key 20 keeps empty comments.
        EXPECT_TRUE(replaceKeyFromSource(*document, *source, static_cast<int>(i))) << names[i];
        EXPECT_EQ(document->keys[static_cast<std::size_t>(first)].comments, "source " + names[i]);
        EXPECT_EQ(document->keys[static_cast<std::size_t>(second)].comments, "") << names[i];
    }
    EXPECT_EQ(duplicateKeyIndex(*document, 100), -1) << "unnamed keys are no duplicates of each other";
    EXPECT_EQ(definitionListKeyRows(*document, {true, false, "%n"}, kSDSortByFunctionName),
              (std::vector<int>{2, 20}));
    // Byte order puts "##" (3, 21) before "%n" (2, 20), then "%s%s%s" (4, 22) and "Twice", since
    // '#' is below '%' and 'n' below 's'. Each pair of duplicates stays in index order.
    EXPECT_EQ(definitionListKeyRows(*document, {true, false, ""}, kSDSortByFunctionName),
              (std::vector<int>{3, 21, 2, 20, 4, 22, 5, 23}));

    // Dials follow the same rule: the later "%n" at 9 points at dial 1.
    document->multiEncoders[1].name = "%n";
    document->multiEncoders[9].name = "%n";
    document->rebuildNameMaps();
    EXPECT_EQ(duplicateMultiEncoderIndex(*document, 9), 1);
}

// A key whose press began a Continuous command: every list operation that overwrites, moves or
// empties it leaves the press to its release, which ends the command once.
class SDListPressTest : public SDSelectedAppendTest {
  protected:
    // Holds a Continuous press on key. It adds one conditional item running test/command, presses
    // it at kHeldKey and runs one frame. It then requires exactly one begin in the journal and one
    // pending press.
    void beginSDListPress(SDKeyDefinition& key) {
        key.conditionalCommands.addPending = true;
        key.conditionalCommands.addPendingItem();
        ConditionalCommandItem& item = key.conditionalCommands.items[0];
        item.commandSet.commands.emplace_back(XPLMFindCommand("test/command"), "test/command",
                                              kModeContinuous);
        document->presses.pressKey(kHeldKey, key);
        processPendingPresses();
        host->runFrame();
        ASSERT_EQ(sdListJournalCount("begin"), 1);
        ASSERT_EQ(countPendingPresses(), 1u);
    }

    // Every test press is made and released at this place.
    const SDPressPlace kHeldKey{"deck", "key"};

    // Counts journal entries for test/command of the given kind, such as "begin" or "end".
    int sdListJournalCount(const std::string& kind) const {
        int count = 0;
        for (const xpsim::JournalEntry& entry : host->journal())
            count += entry.command == "test/command" && entry.kind == kind ? 1 : 0;
        return count;
    }
};

// pressed picks the definition to hold in the document; operation runs the list action that moves,
// clears or replaces it.
struct SDListPressCase {
    const char* what;
    std::function<SDKeyDefinition&(SDConfiguration&)> pressed;
    std::function<void(SDConfiguration& document, SDConfiguration& source)> operation;
};

// The held definition is either the key or dial that is moved, cleared or replaced, or a key
// shifted by the move.
TEST_F(SDListPressTest, MovedClearedAndReplacedDefinitionsLeaveTheirPressToItsRelease) {
    const std::vector<SDListPressCase> cases{
        {"the dragged key", [](SDConfiguration& d) -> SDKeyDefinition& { return d.keys[5]; },
         [](SDConfiguration& d, SDConfiguration&) { moveKey(d, 5, 2); }},
        {"a key shifted by a move", [](SDConfiguration& d) -> SDKeyDefinition& { return d.keys[3]; },
         [](SDConfiguration& d, SDConfiguration&) { moveKey(d, 5, 2); }},
        {"a cleared key", [](SDConfiguration& d) -> SDKeyDefinition& { return d.keys[5]; },
         [](SDConfiguration& d, SDConfiguration&) { clearKey(d, 5); }},
        {"a replaced key", [](SDConfiguration& d) -> SDKeyDefinition& { return d.keys[5]; },
         [](SDConfiguration& d, SDConfiguration& s) { replaceKeyFromSource(d, s, 0); }},
        {"the touch strip of a moved dial",
         [](SDConfiguration& d) -> SDKeyDefinition& { return d.multiEncoders[1].encoders[0].touchTapKey; },
         [](SDConfiguration& d, SDConfiguration&) { moveMultiEncoder(d, 1, 0); }},
        {"the touch strip of a cleared dial",
         [](SDConfiguration& d) -> SDKeyDefinition& { return d.multiEncoders[1].encoders[0].touchTapKey; },
         [](SDConfiguration& d, SDConfiguration&) { clearMultiEncoder(d, 1); }},
        {"the touch strip of a replaced dial",
         [](SDConfiguration& d) -> SDKeyDefinition& { return d.multiEncoders[1].encoders[0].touchTapKey; },
         [](SDConfiguration& d, SDConfiguration& s) { replaceMultiEncoderFromSource(d, s, 0); }},
    };
    for (const SDListPressCase& c : cases) {
        host->clearJournal();
        document->reset();
        source->reset();
        // Keys 2 to 5 are named so moves shift real entries. Source key 0 ("key 5") and source
        // dial 0 ("dial") match by name for the replace cases.
        for (int i = 2; i <= 5; ++i) {
            document->keys[static_cast<std::size_t>(i)].name = "key " + std::to_string(i);
        }
        document->multiEncoders[1].name = "dial";
        document->rebuildNameMaps();
        source->keys[0].name = "key 5";
        source->multiEncoders[0].name = "dial";
        beginSDListPress(c.pressed(*document));

        // After the operation, another frame must keep the press pending and must not journal an
        // end.
        c.operation(*document, *source);
        processPendingPresses();
        host->runFrame();
        EXPECT_EQ(countPendingPresses(), 1u) << c.what;
        EXPECT_EQ(sdListJournalCount("end"), 0) << c.what;

        // The press is released and three frames are run before the checks: the end must appear
        // exactly once, and there must be no second begin.
        document->presses.releaseKey(kHeldKey);
        for (int frame = 0; frame < 3; ++frame) {
            processPendingPresses();
            host->runFrame();
        }
        EXPECT_EQ(countPendingPresses(), 0u) << c.what;
        EXPECT_EQ(sdListJournalCount("end"), 1) << c.what << ": the held command ends once";
        EXPECT_EQ(sdListJournalCount("begin"), 1) << c.what;
    }
}

} // namespace
