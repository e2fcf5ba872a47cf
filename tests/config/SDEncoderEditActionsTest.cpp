// The "Encoder Definitions" tab's edits without drawing: the dial selection, names and prefixes,
// copy, paste and clear of dials and single encoders, encoders added and removed, the dial-wide
// rules, the encoder dataref's index and notes, layouts, and the test buttons' timing. Every edit
// over a pressed dial must leave no press listed and end every begun command.
#include "plugin/editor/streamdeck/SDEncoderEditActions.h"
#include "plugin/model/PendingPress.h"
#include "tests/config/StreamDeckFixture.h"

#include "XPLMUtilities.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Each test gets a test/long command to bind in long-press sets. Any press still pending is let go
// before the base teardown.
class SDEncoderEditActionsTest : public StreamDeckFixture {
  protected:
    void SetUp() override {
        StreamDeckFixture::SetUp();
        // Created here because addEncoderCommandItem looks test/long up with XPLMFindCommand;
        // without it the long set's handle would be null.
        xpsim::sim().commands.create("test/long", "The long-press command of the tests", 0);
    }

    void TearDown() override {
        // Runs before the base TearDown, so presses a failed test left held are let go while the
        // fixture is still set up.
        letGoOfPendingPresses();
        StreamDeckFixture::TearDown();
    }

    // Callers pass indexes 0..63; the index is only cast, not checked.
    SDMultiEncoder& dial(int index) { return document->multiEncoders[static_cast<std::size_t>(index)]; }

    // An item that begins test/command (Continuous) on its press, with a long set on test/long.
    static ConditionalCommandItem& addEncoderCommandItem(KeyPadConditionalCommandSet& set) {
        // addPendingItem is expected to append an item, so items.back() is the new one. A second
        // call adds a second item, as the touch-strip test relies on.
        set.addPending = true;
        set.addPendingItem();
        ConditionalCommandItem& item = set.items.back();
        item.commandSet.commands.emplace_back(XPLMFindCommand("test/command"), "test/command",
                                              kModeContinuous);
        item.longPressCommandSet.commands.emplace_back(XPLMFindCommand("test/long"), "test/long",
                                                       kModeSingle);
        // Speech text and a speech item fill the long set beyond its commands, so the long-press
        // rules test can check that every part is emptied.
        item.longPressCommandSet.staticSpeech = "long";
        item.longPressCommandSet.speechSet.addPending = true;
        item.longPressCommandSet.speechSet.addPendingItem();
        return item;
    }

    // A one-encoder dial held down: its dial-press command has begun and is still held.
    void holdDialPress(SDMultiEncoder& multiEncoder) {
        // The press goes through processPendingPresses and one frame, which must journal exactly
        // one begin and leave one pending press. A failed ASSERT returns only from this helper.
        addEncoderCommandItem(multiEncoder.encoders[0].dialPressCommands);
        host->advanceClock(1000); // a press time of 0 would mean "not pressed"
        document->presses.pressDial(kHeldDial, multiEncoder);
        processPendingPresses();
        host->runFrame();
        ASSERT_EQ(countEncoderJournal("test/command", "begin"), 1);
        ASSERT_EQ(countPendingPresses(), 1u);
    }

    // The place given to pressDial must be the same one given to releaseDial, or the release would
    // not find the press.
    const SDPressPlace kHeldDial{"deck", "dial"};

    // Counts journal entries whose command and kind both match; the tests use the kinds "begin",
    // "end" and "once".
    int countEncoderJournal(const std::string& command, const std::string& kind) const {
        int count = 0;
        for (const xpsim::JournalEntry& entry : host->journal()) {
            count += entry.command == command && entry.kind == kind ? 1 : 0;
        }
        return count;
    }
};

// Typed values clamp into 0..63: -5 gives 0, 600 gives 63, and 4294967295 (above int range) also
// gives 63 rather than wrapping. The second loop shows that reading the selection clamps a bad
// stored value and writes the clamped index back.
TEST_F(SDEncoderEditActionsTest, TheSelectionStaysWithinTheSixtyFourDials) {
    const struct {
        int64_t typed;
        int selected;
    } cases[] = {{-5, 0}, {0, 0}, {17, 17}, {63, 63}, {64, 63}, {600, 63}, {4294967295LL, 63}};
    for (const auto& c : cases) {
        selectMultiEncoder(*document, c.typed);
        EXPECT_EQ(document->selectedMultiEncoder, c.selected) << c.typed;
    }
    for (int stored : {-1, 64, 1000}) {
        document->selectedMultiEncoder = stored; // as another writer might leave it
        EXPECT_EQ(&selectedMultiEncoder(*document), &dial(stored < 0 ? 0 : 63)) << stored;
        EXPECT_EQ(document->selectedMultiEncoder, stored < 0 ? 0 : 63);
    }
}

// duplicateMultiEncoderIndex returns the lower index that owns the same name, or -1 when the dial
// owns its name itself. Renaming the owner away hands the name back to dial 4.
TEST_F(SDEncoderEditActionsTest, EveryRenameRebuildsTheMapsAndTheFirstDialOfANameWins) {
    renameMultiEncoder(*document, 4, "hdg");
    EXPECT_EQ(document->findMultiEncoder("hdg"), 4);
    EXPECT_EQ(duplicateMultiEncoderIndex(*document, 4), -1);

    renameMultiEncoder(*document, 2, "hdg"); // a duplicate: the lower index owns the name
    EXPECT_EQ(document->findMultiEncoder("hdg"), 2);
    EXPECT_EQ(duplicateMultiEncoderIndex(*document, 4), 2);
    EXPECT_EQ(duplicateMultiEncoderIndex(*document, 2), -1);

    renameMultiEncoder(*document, 2, "alt");
    EXPECT_EQ(document->findMultiEncoder("hdg"), 4) << "the other dial gets the name back";
    EXPECT_EQ(document->findMultiEncoder("alt"), 2);

    // An empty name drops the dial from the map, and its caption falls back to "Encoder " plus the
    // index.
    renameMultiEncoder(*document, 2, "");
    EXPECT_EQ(document->findMultiEncoder("alt"), -1);
    EXPECT_EQ(multiEncoderCaption(dial(2)), "Encoder 2");
}

// Printf-like sequences and "##" are stored and shown unchanged. Of the two "same" dials, 14 owns
// the name, so 15 reports 14; empty dial 13 is captioned "Encoder 13" and counts as no duplicate.
TEST_F(SDEncoderEditActionsTest, OddAndEqualNamesAreKeptAsTypedAndMappedByIndex) {
    const std::vector<std::string> names = {"%n%s%d", "##", "a##b", "", "same", "same"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        renameMultiEncoder(*document, static_cast<int>(10 + i), names[i]);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int index = static_cast<int>(10 + i);
        EXPECT_EQ(dial(index).name, names[i]);
        EXPECT_EQ(multiEncoderCaption(dial(index)), names[i].empty() ? "Encoder 13" : names[i]);
    }
    EXPECT_EQ(document->findMultiEncoder("##"), 11);
    EXPECT_EQ(document->findMultiEncoder("same"), 14);
    EXPECT_EQ(duplicateMultiEncoderIndex(*document, 15), 14);
    EXPECT_EQ(duplicateMultiEncoderIndex(*document, 13), -1) << "an empty name is no duplicate";
}

// The prefix is reset to "ABC" on each pass, and the rename alone registers it. "ABC_Gear" keeps
// the prefix, "XYZ_Gear" drops it, and a bare "ABC" clears both name and prefix and reports that
// focus should drop. Both maps follow each outcome.
TEST_F(SDEncoderEditActionsTest, ThePrefixRulesOfEveryFrameKeepTheMapsCurrent) {
    const struct {
        const char* typed;
        const char* name;
        const char* prefix;
        bool dropsFocus;
    } cases[] = {
        {"ABC_Gear", "ABC_Gear", "ABC", false},
        {"XYZ_Gear", "XYZ_Gear", "", false},
        {"ABC", "", "", true},
    };
    for (const auto& c : cases) {
        dial(6).prefix = "ABC";
        renameMultiEncoder(*document, 6, c.typed);
        ASSERT_EQ(document->prefixesInUse.count("ABC"), 1u);
        EXPECT_EQ(keepMultiEncoderPrefix(*document, 6), c.dropsFocus) << c.typed;
        EXPECT_EQ(dial(6).name, c.name);
        EXPECT_EQ(dial(6).prefix, c.prefix);
        EXPECT_EQ(document->prefixesInUse.count("ABC"), std::string(c.prefix).empty() ? 0u : 1u) << c.typed;
        EXPECT_EQ(document->findMultiEncoder(c.name), std::string(c.name).empty() ? -1 : 6);
    }
}

// The document prefix "P_" is added only to a named dial without its own prefix. An empty name and
// a dial already prefixed "Q_" are left alone. Assigning the fields directly bypasses rename, so
// the last check shows addPrefix itself rebuilds the maps.
TEST_F(SDEncoderEditActionsTest, AddPrefixGoesOnlyToANamedDialWithoutOne) {
    document->prefix = "P_";
    const struct {
        const char* name;
        const char* prefix;
        const char* nameAfter;
        const char* prefixAfter;
    } cases[] = {
        {"hdg", "", "P_hdg", "P_"},
        {"", "", "", ""},
        {"Q_hdg", "Q_", "Q_hdg", "Q_"},
    };
    for (const auto& c : cases) {
        dial(8).name = c.name;
        dial(8).prefix = c.prefix;
        addPrefixToMultiEncoder(*document, 8);
        EXPECT_EQ(dial(8).name, c.nameAfter);
        EXPECT_EQ(dial(8).prefix, c.prefixAfter);
    }
    dial(8).name = "alt";
    dial(8).prefix = "";
    addPrefixToMultiEncoder(*document, 8);
    EXPECT_EQ(document->findMultiEncoder("P_alt"), 8) << "the maps follow";
    EXPECT_EQ(document->prefixesInUse.count("P_"), 1u);
}

// Pasting appends " Copy" to the name and registers it. The press held on dial 1 stays pending
// with no end, since neither copy nor paste touches dial 1.
TEST_F(SDEncoderEditActionsTest, ACopiedDialsPasteIsNamedCopyAndTheHeldDialGoesOn) {
    SDMultiEncoder clipboard;
    dial(1).name = "hdg";
    holdDialPress(dial(1));
    copyMultiEncoder(dial(1), clipboard);
    pasteMultiEncoder(*document, 9, clipboard);
    EXPECT_EQ(dial(9).name, "hdg Copy");
    EXPECT_EQ(dial(9).encoders[0].dialPressCommands.itemCount(), 1);
    EXPECT_EQ(document->findMultiEncoder("hdg Copy"), 9);
    EXPECT_EQ(countPendingPresses(), 1u) << "copying and pasting leave the held dial alone";
    EXPECT_EQ(countEncoderJournal("test/command", "end"), 0);
}

// Every edit that overwrites or removes what a held dial was pressed on: the press goes on from
// its own record, and its release ends what it began, once.
TEST_F(SDEncoderEditActionsTest, EditsOverAHeldDialLeaveItsPressToItsRelease) {
    // A clipboard dial with two encoders and a named clipboard encoder give the paste edits real
    // content to overwrite the held dial with.
    SDMultiEncoder clipboard;
    clipboard.name = "other";
    clipboard.addEncoder();
    SDEncoder encoderClipboard;
    encoderClipboard.functionName = "turn";
    // Each edit gets the held dial; the dial-wide paste and clear ignore it and act on index 3,
    // which is the same dial.
    const struct {
        const char* what;
        std::function<void(SDMultiEncoder&)> edit;
    } edits[] = {
        {"paste dial", [&](SDMultiEncoder&) { pasteMultiEncoder(*document, 3, clipboard); }},
        {"clear dial", [&](SDMultiEncoder&) { clearMultiEncoder(*document, 3); }},
        {"add encoder", [&](SDMultiEncoder& held) { addEncoderToDial(held); }},
        {"paste encoder",
         [&](SDMultiEncoder& held) { pasteSingleEncoder(held.encoders[0], encoderClipboard); }},
        {"clear encoder", [&](SDMultiEncoder& held) { clearSingleEncoder(held.encoders[0]); }},
        {"remove encoder",
         [&](SDMultiEncoder& held) {
             // A second encoder is added and flagged so removal runs on the held dial while
             // encoder 0, which holds the press, stays.
             held.addEncoder();
             held.encoders[1].deleteFlag = true;
             removeFlaggedEncoder(held);
         }},
    };
    for (const auto& edit : edits) {
        // Resetting the document and journal per edit keeps the counts per edit, and holdDialPress
        // asserts a fresh single begin.
        document->reset();
        host->clearJournal();
        holdDialPress(dial(3));
        edit.edit(dial(3));
        // One frame after the edit, the press must still be listed and nothing may have ended.
        processPendingPresses();
        host->runFrame();
        EXPECT_EQ(countPendingPresses(), 1u) << edit.what;
        EXPECT_EQ(countEncoderJournal("test/command", "end"), 0) << edit.what;
        // After the release, three frames let it finish. Exactly one end and still one begin are
        // expected, and the long set's test/long never fires.
        document->presses.releaseDial(kHeldDial);
        for (int frame = 0; frame < 3; ++frame) {
            processPendingPresses();
            host->runFrame();
        }
        EXPECT_EQ(countPendingPresses(), 0u) << edit.what;
        EXPECT_EQ(countEncoderJournal("test/command", "end"), 1) << edit.what;
        EXPECT_EQ(countEncoderJournal("test/command", "begin"), 1) << edit.what << ": nothing fires again";
        EXPECT_EQ(countEncoderJournal("test/long", "once"), 0) << edit.what;
    }
}

// Clear resets name, prefix, display name, encoder count (one), primary logic (on), reset time (0)
// and tag. The rename registers "hdg" first, so its removal from the map can be checked.
TEST_F(SDEncoderEditActionsTest, ClearIsAResetOfTheSelectedDialAndItsName) {
    dial(5).name = "hdg";
    dial(5).prefix = "h";
    dial(5).addEncoder();
    dial(5).usePrimaryEncoderLogic = false;
    dial(5).resetTime = 4;
    dial(5).tag = "tag";
    renameMultiEncoder(*document, 5, "hdg");
    clearMultiEncoder(*document, 5);
    EXPECT_EQ(dial(5).name, "");
    EXPECT_EQ(dial(5).prefix, "");
    EXPECT_EQ(dial(5).displayName, "Encoder 5");
    EXPECT_EQ(dial(5).encoders.size(), 1u);
    EXPECT_TRUE(dial(5).usePrimaryEncoderLogic);
    EXPECT_EQ(dial(5).resetTime, 0);
    EXPECT_EQ(dial(5).tag, "");
    EXPECT_EQ(document->findMultiEncoder("hdg"), -1);
    EXPECT_TRUE(document->prefixesInUse.empty());
}

// At most one flagged encoder goes per call, and primary encoder 0 never goes. With {1, 2} flagged
// and current 2, only "b" is removed, leaving "a", "c", and current drops to 0. With {0} or none
// flagged, nothing is removed and current is kept.
TEST_F(SDEncoderEditActionsTest, OneFlaggedEncoderGoesPerCallAndTheDialReturnsToThePrimary) {
    const struct {
        std::vector<int> flagged;
        unsigned current;
        std::vector<std::string> left;
        bool removed;
    } cases[] = {
        {{1}, 1, {"a", "c"}, true},       {{1, 2}, 2, {"a", "c"}, true},   {{2}, 2, {"a", "b"}, true},
        {{0}, 2, {"a", "b", "c"}, false}, {{}, 1, {"a", "b", "c"}, false},
    };
    for (const auto& c : cases) {
        SDMultiEncoder multiEncoder;
        multiEncoder.encoders.resize(3);
        multiEncoder.encoders[0].functionName = "a";
        multiEncoder.encoders[1].functionName = "b";
        multiEncoder.encoders[2].functionName = "c";
        multiEncoder.currentEncoder = c.current;
        for (int position : c.flagged) {
            multiEncoder.encoders[static_cast<std::size_t>(position)].deleteFlag = true;
        }
        EXPECT_EQ(removeFlaggedEncoder(multiEncoder), c.removed);
        std::vector<std::string> left;
        for (const SDEncoder& encoder : multiEncoder.encoders) {
            left.push_back(encoder.functionName);
        }
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(multiEncoder.currentEncoder, c.removed ? 0u : c.current);
    }
}

// Every encoder's touch key gets a logic dataref, two command items with the second selected, a
// line item, a background with color FF0000, comments and a dial-press item, so each cleared part
// can be checked.
TEST_F(SDEncoderEditActionsTest, UsePrimaryEncoderLogicEmptiesTheSecondaryTouchStripsForGood) {
    SDMultiEncoder& multiEncoder = dial(7);
    multiEncoder.usePrimaryEncoderLogic = false;
    multiEncoder.encoders.resize(3);
    for (SDEncoder& encoder : multiEncoder.encoders) {
        SDKeyDefinition& key = encoder.touchTapKey;
        key.logicDataref.bindByName("test/int");
        addEncoderCommandItem(key.conditionalCommands);
        addEncoderCommandItem(key.conditionalCommands);
        key.conditionalCommands.selectedIndex = 1;
        key.conditionalLines.addPending = true;
        key.conditionalLines.addPendingItem();
        key.conditionalLines.defaultItem.complexEditor = true;
        key.backgrounds.addPending = true;
        key.backgrounds.addPendingItem();
        key.backgrounds.setDefaultColor("FF0000");
        key.comments = "kept";
        encoder.dialPressCommands.addPending = true;
        encoder.dialPressCommands.addPendingItem();
    }
    // Secondary encoders 1 and 2 lose their touch key's logic, commands, selection, lines, editor
    // mode and backgrounds, with the color back to "000000". Comments and dial-press items stay,
    // and the primary keeps everything.
    setUsePrimaryEncoderLogic(multiEncoder, true);
    EXPECT_TRUE(multiEncoder.usePrimaryEncoderLogic);
    for (std::size_t position = 0; position < 3; ++position) {
        const SDEncoder& encoder = multiEncoder.encoders[position];
        const SDKeyDefinition& key = encoder.touchTapKey;
        const bool primary = position == 0;
        EXPECT_EQ(key.logicDataref.getName(), primary ? "test/int" : "") << position;
        EXPECT_EQ(key.conditionalCommands.itemCount(), primary ? 2 : 0) << position;
        EXPECT_EQ(key.conditionalCommands.selectedIndex, primary ? 1 : 0) << position;
        EXPECT_EQ(key.conditionalLines.itemCount(), primary ? 1 : 0) << position;
        EXPECT_EQ(key.conditionalLines.defaultItem.complexEditor, primary) << position;
        EXPECT_EQ(key.backgrounds.itemCount(), primary ? 1 : 0) << position;
        EXPECT_EQ(key.backgrounds.getDefaultColor(), primary ? "FF0000" : "000000") << position;
        EXPECT_TRUE(key.backgrounds.backgroundSet);
        EXPECT_EQ(key.comments, "kept");
        EXPECT_EQ(encoder.dialPressCommands.itemCount(), 1) << "the dial press stays";
    }
    // Turning the option off again brings none of the cleared contents back.
    setUsePrimaryEncoderLogic(multiEncoder, false);
    EXPECT_FALSE(multiEncoder.usePrimaryEncoderLogic);
    EXPECT_EQ(multiEncoder.encoders[1].touchTapKey.conditionalCommands.itemCount(), 0)
        << "nothing comes back";
}

// With one encoder, the long press stays offered and kept and the delete flag is cleared. Once a
// second encoder is added, every encoder's long press is withdrawn: flag, commands, speech text
// and speech items. Short commands stay and delete flags are cleared.
TEST_F(SDEncoderEditActionsTest, ADialOfSeveralEncodersLosesItsLongDialPresses) {
    SDMultiEncoder multiEncoder;
    ConditionalCommandItem& single = addEncoderCommandItem(multiEncoder.encoders[0].dialPressCommands);
    single.hasLongPress = true;
    multiEncoder.encoders[0].deleteFlag = true;
    applyDialPressRules(multiEncoder);
    ASSERT_TRUE(multiEncoder.encoders[0].dialPressCommands.items[0].longPressOffered);
    EXPECT_TRUE(multiEncoder.encoders[0].dialPressCommands.items[0].hasLongPress);
    EXPECT_EQ(multiEncoder.encoders[0].dialPressCommands.items[0].longPressCommandSet.commands.size(), 1u);
    EXPECT_FALSE(multiEncoder.encoders[0].deleteFlag);

    addEncoderToDial(multiEncoder);
    ConditionalCommandItem& second = addEncoderCommandItem(multiEncoder.encoders[1].dialPressCommands);
    second.hasLongPress = true;
    multiEncoder.encoders[1].deleteFlag = true;
    applyDialPressRules(multiEncoder);
    for (const SDEncoder& encoder : multiEncoder.encoders) {
        const ConditionalCommandItem& item = encoder.dialPressCommands.items[0];
        EXPECT_FALSE(item.longPressOffered);
        EXPECT_FALSE(item.hasLongPress);
        EXPECT_TRUE(item.longPressCommandSet.commands.empty());
        EXPECT_TRUE(item.longPressCommandSet.staticSpeech.empty());
        EXPECT_EQ(item.longPressCommandSet.speechSet.itemCount(), 0);
        EXPECT_EQ(item.commandSet.commands.size(), 1u) << "the short press stays";
        EXPECT_FALSE(encoder.deleteFlag);
    }
}

// The first two positions have fixed names; from position 2 on the caption counts from one, so
// position 9 gives "Encoder 10".
TEST_F(SDEncoderEditActionsTest, TheTabsAreCaptionedByPosition) {
    EXPECT_EQ(encoderTabCaption(0), "Primary Encoder");
    EXPECT_EQ(encoderTabCaption(1), "Secondary Encoder");
    EXPECT_EQ(encoderTabCaption(2), "Encoder 3");
    EXPECT_EQ(encoderTabCaption(9), "Encoder 10");
}

// Copying clears the delete flag, and pasting appends " Copy". Clearing resets the dataref flag,
// layouts and clockwise command (empty name, mode Continuous) but keeps the function name,
// comments and the dataref binding.
TEST_F(SDEncoderEditActionsTest, ASingleEncoderPastesAsCopyAndClearsToItsResetKeepingNameAndDataref) {
    SDEncoder source;
    source.functionName = "hdg";
    source.useEncoderDataref = true;
    source.encoderDataref.bindByName("test/float");
    source.layouts.addPending = true;
    source.layouts.addPendingItem();
    source.deleteFlag = true;
    SDEncoder clipboard;
    copySingleEncoder(source, clipboard);
    EXPECT_FALSE(clipboard.deleteFlag);
    SDEncoder target;
    pasteSingleEncoder(target, clipboard);
    EXPECT_EQ(target.functionName, "hdg Copy");
    EXPECT_TRUE(target.useEncoderDataref);
    EXPECT_EQ(target.layouts.itemCount(), 1);

    target.comments = "note";
    target.clockwiseCommand.name = "test/command";
    clearSingleEncoder(target);
    EXPECT_FALSE(target.useEncoderDataref);
    EXPECT_EQ(target.layouts.itemCount(), 0);
    EXPECT_EQ(target.clockwiseCommand.name, "");
    EXPECT_EQ(target.clockwiseCommand.mode, kModeContinuous);
    EXPECT_EQ(target.functionName, "hdg Copy");
    EXPECT_EQ(target.comments, "note");
    EXPECT_EQ(target.encoderDataref.getName(), "test/float");
}

// Negative times clamp to 0; zero and positive values are stored as given.
TEST_F(SDEncoderEditActionsTest, ResetTimeIsNeverNegative) {
    SDMultiEncoder multiEncoder;
    for (const auto& c : std::vector<std::pair<int, int>>{{-5, 0}, {-1, 0}, {0, 0}, {7, 7}, {100, 100}}) {
        setDialResetTime(multiEncoder, c.first);
        EXPECT_EQ(multiEncoder.resetTime, c.second) << c.first;
    }
}

// Mode 1 shows as Continuous and 4 as Expressive; any other value, including 0, 2, 3 and -7, shows
// as Single. Naming looks the command up except in Expressive mode, choosing Expressive drops the
// handle, and choosing Single looks the stored name up again. An empty name gives no message.
TEST_F(SDEncoderEditActionsTest, RotationSlotsFollowTheirNameUnlessExpressive) {
    const struct {
        int mode;
        RotationModeChoice shown;
    } shownModes[] = {{0, kRotationSingle}, {1, kRotationContinuous}, {2, kRotationSingle},
                      {3, kRotationSingle}, {4, kRotationExpressive}, {-7, kRotationSingle}};
    for (const auto& c : shownModes) {
        EXPECT_EQ(rotationModeChoice(c.mode), c.shown) << c.mode;
    }
    KeyCommand command(nullptr, "", kModeContinuous);
    setRotationCommandName(command, "test/command");
    EXPECT_EQ(command.handle, XPLMFindCommand("test/command"));
    EXPECT_EQ(rotationCommandCheck(command), "");
    chooseRotationMode(command, kRotationExpressive);
    EXPECT_EQ(command.mode, kModeExpressive);
    EXPECT_EQ(command.handle, nullptr);
    EXPECT_EQ(rotationCommandCheck(command), "This is an invalid expressive command!");
    setRotationCommandName(command, "test/long");
    EXPECT_EQ(command.handle, nullptr) << "no lookup in mode Expressive";
    chooseRotationMode(command, kRotationSingle);
    EXPECT_EQ(command.mode, kModeSingle);
    EXPECT_EQ(command.handle, XPLMFindCommand("test/long"));
    setRotationCommandName(command, "no/such/command");
    EXPECT_EQ(rotationCommandCheck(command), "This is an invalid command!");
    setRotationCommandName(command, "");
    EXPECT_EQ(rotationCommandCheck(command), "");
}

// test/floats has 8 elements, so 0..7 stay and -1, 8 and 500 become 0.
TEST_F(SDEncoderEditActionsTest, AnArrayIndexOutsideTheArrayBecomesZero) {
    NumericDataref dataref;
    dataref.bindByName("test/floats");
    ASSERT_EQ(datarefArraySize(dataref), 8);
    for (const auto& c :
         std::vector<std::pair<int, int>>{{-1, 0}, {0, 0}, {3, 3}, {7, 7}, {8, 0}, {500, 0}}) {
        EXPECT_EQ(encoderArrayIndex(c.first, datarefArraySize(dataref)), c.second) << c.first;
    }
}

// An empty name gives no notes. An unknown name, a read-only dataref, and modes 1 or 2 without
// both limits give one note each, while mode 3 needs none. The missing increment is the only note
// flagged as a warning, as the last check shows.
TEST_F(SDEncoderEditActionsTest, TheEncoderDatarefNotesSayWhatATurnNeeds) {
    const std::string limits = "The dataref must have both a minimum and maximum value";
    const struct {
        const char* name;
        const char* increment;
        int mode;
        const char* minimum;
        const char* maximum;
        std::vector<std::string> notes;
    } cases[] = {
        {"", "", 0, "", "", {}},
        {"no/such/dataref", "1", 0, "", "", {"This is an invalid dataref!"}},
        {"test/float", "1", 0, "", "", {}},
        {"test/float", "", 0, "", "", {"The dataref should have an increment amount!"}},
        {"test/readonly", "1", 0, "", "", {"The dataref must be writable"}},
        {"test/float", "1", 1, "", "", {limits}},
        {"test/float", "1", 2, "0", "", {limits}},
        {"test/float", "1", 2, "", "9", {limits}},
        {"test/float", "1", 2, "0", "9", {}},
        {"test/float", "1", 3, "", "", {}},
    };
    for (const auto& c : cases) {
        NumericDataref dataref;
        setEncoderDatarefName(dataref, c.name);
        dataref.setIncrementAmount(c.increment);
        dataref.IncrementMode = c.mode;
        dataref.setMin(c.minimum);
        dataref.setMax(c.maximum);
        std::vector<std::string> notes;
        bool warned = false;
        for (const EncoderDatarefNote& note : encoderDatarefNotes(dataref)) {
            notes.push_back(note.text);
            warned = warned || note.warning;
        }
        EXPECT_EQ(notes, c.notes) << c.name << " " << c.increment << " " << c.mode;
        EXPECT_EQ(warned, std::string(c.increment).empty() && std::string(c.name) == "test/float");
    }
}

// The UUID is 32 lowercase hex characters. Editing the text keeps it and only an update replaces
// it. Clearing empties the text and UUID and resets the logic test, and an update then leaves an
// empty layout without a UUID.
TEST_F(SDEncoderEditActionsTest, ALayoutReachesTheDeviceOnlyWhenItsUuidIsUpdated) {
    SDLayoutItem layout;
    setLayoutText(layout, "{\"a\":1}");
    updateLayoutOnStreamDeck(layout);
    const std::string first = layout.uuid;
    ASSERT_EQ(first.size(), 32u);
    setLayoutText(layout, "{\"a\":2}");
    EXPECT_EQ(layout.uuid, first) << "an edit alone keeps the UUID";
    updateLayoutOnStreamDeck(layout);
    EXPECT_NE(layout.uuid, first);
    EXPECT_EQ(layout.uuid.find_first_not_of("0123456789abcdef"), std::string::npos);

    layout.logicTest = LogicTest(LogicTest::kAlwaysTrue, "");
    clearLayoutItem(layout);
    EXPECT_EQ(layout.layoutText, "");
    EXPECT_EQ(layout.uuid, "");
    EXPECT_EQ(layout.logicTest.type, LogicTest().type);
    updateLayoutOnStreamDeck(layout);
    EXPECT_EQ(layout.uuid, "") << "an empty layout has no UUID";
}

// One frame of a test button: was it clicked, is it still held, and the clock.
struct SDEncoderTestFrame {
    bool clicked;
    bool held;
    // Milliseconds; only the touch test reads it.
    int64_t now;
};

// A click reports down, and a later frame with the button no longer held reports up. A click
// without hold goes down and then up on the next frame, and a hold without a click does nothing.
// Every case ends with down false.
TEST_F(SDEncoderEditActionsTest, TheDialButtonTestIsDownWhileTheButtonIsHeld) {
    const struct {
        std::vector<SDEncoderTestFrame> frames;
        std::vector<DialTestStep> steps;
    } cases[] = {
        {{{true, true, 0}, {false, true, 10}, {false, false, 20}},
         {DialTestStep::kDialDown, DialTestStep::kNothing, DialTestStep::kDialUp}},
        {{{false, true, 0}, {false, false, 10}}, {DialTestStep::kNothing, DialTestStep::kNothing}},
        {{{true, false, 0}, {false, false, 10}}, {DialTestStep::kDialDown, DialTestStep::kDialUp}},
    };
    for (const auto& c : cases) {
        bool down = false;
        std::vector<DialTestStep> steps;
        for (const SDEncoderTestFrame& frame : c.frames) {
            steps.push_back(stepDialButtonTest(down, frame.clicked, frame.held));
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_FALSE(down);
    }
}

// The click stores its time in start. A release at most 500 ms later is short (1300 - 1000 = 300;
// exactly 500 also counts). A touch still held past 500 ms reports long once at that frame (1600 -
// 1000 = 600) and nothing after, and a release first seen 700 ms later reports long then.
TEST_F(SDEncoderEditActionsTest, ATouchReleasedWithinHalfASecondIsShortAndAHeldOneLongAtOnce) {
    const struct {
        const char* what;
        std::vector<SDEncoderTestFrame> frames;
        std::vector<TouchTapStep> steps;
    } cases[] = {
        {"released after 300 ms",
         {{true, true, 1000}, {false, true, 1300}, {false, false, 1300}},
         {TouchTapStep::kNothing, TouchTapStep::kNothing, TouchTapStep::kShortTouch}},
        {"released at exactly 500 ms",
         {{true, true, 1000}, {false, false, 1500}},
         {TouchTapStep::kNothing, TouchTapStep::kShortTouch}},
        {"held 600 ms, released later",
         {{true, true, 1000},
          {false, true, 1400},
          {false, true, 1600},
          {false, true, 1700},
          {false, false, 1800}},
         {TouchTapStep::kNothing, TouchTapStep::kNothing, TouchTapStep::kLongTouch, TouchTapStep::kNothing,
          TouchTapStep::kNothing}},
        {"left after 700 ms between frames",
         {{true, true, 1000}, {false, false, 1700}},
         {TouchTapStep::kNothing, TouchTapStep::kLongTouch}},
        {"never clicked",
         {{false, true, 1000}, {false, false, 2000}},
         {TouchTapStep::kNothing, TouchTapStep::kNothing}},
    };
    for (const auto& c : cases) {
        bool down = false;
        int64_t start = 0;
        std::vector<TouchTapStep> steps;
        for (const SDEncoderTestFrame& frame : c.frames) {
            steps.push_back(stepTouchTapTest(down, start, frame.clicked, frame.held, frame.now));
        }
        EXPECT_EQ(steps, c.steps) << c.what;
        EXPECT_FALSE(down) << c.what;
    }
}

// A short touch begins the short set's test/command, and a long one runs test/long once because
// hasLongPress is set. kNothing runs neither. Three frames per step leave no press pending.
TEST_F(SDEncoderEditActionsTest, ALongTouchRunsTheLongSetAndAShortOneTheShortSet) {
    SDMultiEncoder& multiEncoder = dial(0);
    ConditionalCommandItem& item =
        addEncoderCommandItem(multiEncoder.encoders[0].touchTapKey.conditionalCommands);
    item.hasLongPress = true;
    for (const auto& c :
         std::vector<std::pair<TouchTapStep, const char*>>{{TouchTapStep::kShortTouch, "test/command"},
                                                           {TouchTapStep::kLongTouch, "test/long"},
                                                           {TouchTapStep::kNothing, ""}}) {
        host->clearJournal();
        runTouchTapStep(*document, multiEncoder, c.first);
        for (int frame = 0; frame < 3; ++frame) {
            processPendingPresses();
            host->runFrame();
        }
        const int shortRuns = countEncoderJournal("test/command", "begin");
        const int longRuns = countEncoderJournal("test/long", "once");
        EXPECT_EQ(shortRuns, std::string(c.second) == "test/command" ? 1 : 0) << c.second;
        EXPECT_EQ(longRuns, std::string(c.second) == "test/long" ? 1 : 0) << c.second;
        EXPECT_EQ(countPendingPresses(), 0u);
    }
}

} // namespace
