// What the Stream Deck editor's "Key Definitions" tab does to the document, without drawing:
// selection, names and prefixes with their name maps, copy, paste and clear (with the presses
// they must end), long press, and the background image clipboard and modes.
#include "plugin/editor/streamdeck/SDKeyEditActions.h"
#include "plugin/model/PendingPress.h"
#include "tests/config/StreamDeckFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using SDKeyEditActionsTest = StreamDeckFixture;

// Selection goes through selectKey and selectedKeyOf, and both hold the index to 0..511. Here 600
// and 512 land on 511, -5 lands on 0, and in-range values such as 0, 12 and 511 are kept as they
// are.
TEST_F(SDKeyEditActionsTest, TheSelectedKeyStaysWithinTheKeysWhateverSetIt) {
    const struct {
        int typed;
        int selected;
    } cases[] = {{600, 511}, {511, 511}, {512, 511}, {-5, 0}, {0, 0}, {12, 12}};
    for (const auto& c : cases) {
        // selectKey clamps the value it stores, so selectedKey can be read directly afterwards.
        selectKey(*document, c.typed);
        EXPECT_EQ(document->selectedKey, c.selected) << c.typed;
        // An Activity press or a file may have stored any value: each use clamps it.
        document->selectedKey = c.typed;
        EXPECT_EQ(&selectedKeyOf(*document), &document->keys[static_cast<std::size_t>(c.selected)])
            << c.typed;
        EXPECT_EQ(document->selectedKey, c.selected) << c.typed;
    }
}

// The rule runs in every frame the key is shown: here after the Name changed behind the maps.
TEST_F(SDKeyEditActionsTest, ANameLeavingItsPrefixDropsItAndANameEqualToItEmptiesBoth) {
    // Each case starts from name "ABC_Gear" with prefix "ABC". "XYZ_Gear" and "AB" no longer begin
    // with "ABC", so the prefix is dropped and the name kept. "ABC_Flaps" still begins with it and
    // keeps both. "ABC" equals the prefix, so both are emptied and only that case returns true.
    const struct {
        std::string editedName;
        std::string name;
        std::string prefix;
        bool bothEmptied;
    } cases[] = {
        {"XYZ_Gear", "XYZ_Gear", "", false},
        {"ABC", "", "", true},
        {"ABC_Flaps", "ABC_Flaps", "ABC", false},
        {"AB", "AB", "", false},
    };
    for (const auto& c : cases) {
        SDKeyDefinition& key = document->keys[4];
        key.name = "ABC_Gear";
        key.prefix = "ABC";
        // The maps are built while the key still holds "ABC_Gear" and "ABC". The next line then
        // changes the name without a rebuild, leaving the stale maps keepKeyPrefix has to bring
        // back in line.
        document->rebuildNameMaps();
        key.name = c.editedName;
        EXPECT_EQ(keepKeyPrefix(*document, 4), c.bothEmptied) << c.editedName;
        EXPECT_EQ(key.name, c.name) << c.editedName;
        EXPECT_EQ(key.prefix, c.prefix) << c.editedName;
        EXPECT_EQ(document->prefixesInUse.count("ABC"), c.prefix.empty() ? 0u : 1u)
            << c.editedName << ": the maps follow the rule";
        // When the prefix went, the old name must also be gone from keyIndexByName, and the new
        // name is present unless it was emptied.
        if (c.prefix.empty()) {
            EXPECT_EQ(document->keyIndexByName.count("ABC_Gear"), 0u) << c.editedName;
            EXPECT_EQ(document->keyIndexByName.count(c.name), c.name.empty() ? 0u : 1u) << c.editedName;
        }
    }
}

// An offer needs all three at once: a document prefix, a non-empty key name and an empty key
// prefix. A key with its own prefix ("XYZ_") is never offered one.
TEST_F(SDKeyEditActionsTest, AddPrefixIsOfferedToANamedKeyWithoutOneWhileTheDocumentHasOne) {
    const struct {
        std::string documentPrefix;
        std::string name;
        std::string prefix;
        bool offered;
        std::string resultName;
    } cases[] = {
        {"ABC_", "Gear", "", true, "ABC_Gear"},
        {"", "Gear", "", false, "Gear"},
        {"ABC_", "", "", false, ""},
        {"ABC_", "XYZ_Gear", "XYZ_", false, "XYZ_Gear"},
    };
    for (const auto& c : cases) {
        // reset clears the previous case's prefix, name and maps so the cases stay independent.
        document->reset();
        document->prefix = c.documentPrefix;
        document->keys[9].name = c.name;
        document->keys[9].prefix = c.prefix;
        EXPECT_EQ(offersKeyPrefix(*document, 9), c.offered) << c.name;
        // addKeyPrefix returns the same answer as the offer. When it applies, the document prefix
        // is put before the name exactly as stored: "ABC_" + "Gear" gives "ABC_Gear", with no
        // separator added.
        EXPECT_EQ(addKeyPrefix(*document, 9), c.offered) << c.name;
        EXPECT_EQ(document->keys[9].name, c.resultName) << c.name;
        if (c.offered) {
            EXPECT_EQ(document->keys[9].prefix, c.documentPrefix);
            // Applying the prefix also rebuilds the maps, so the new name points at key 9 and the
            // prefix counts as in use.
            EXPECT_EQ(document->keyIndexByName.at(c.resultName), 9);
            EXPECT_EQ(document->prefixesInUse.count(c.documentPrefix), 1u);
        } else {
            EXPECT_EQ(document->keys[9].prefix, c.prefix) << c.name;
        }
    }
}

// The maps are rebuilt after every rename, a duplicate included: the first index keeps the name,
// and the renamed key's old name is gone from the maps.
TEST_F(SDKeyEditActionsTest, RenamesRebuildTheMapsAndTheFirstIndexKeepsADuplicateName) {
    // Starting names are Gear at 2, Old at 7 and Hdg at 9. The cases below run in order, and each
    // builds on the one before.
    renameKey(*document, 2, "Gear");
    renameKey(*document, 7, "Old");
    renameKey(*document, 9, "Hdg");
    // owner is the name expected to map to ownerIndex. When ownerIndex is -1, owner is instead the
    // displayName the renamed key falls back to. gone is a name that must have left the maps, and
    // duplicateOf is what duplicateKeyIndex returns.
    const struct {
        int index;
        std::string name;
        std::string owner;
        int ownerIndex;
        std::string gone;
        int duplicateOf;
    } cases[] = {
        {7, "Gear", "Gear", 2, "Old", 2},
        {4, "Hdg", "Hdg", 4, "", -1},
        {2, "Flaps", "Gear", 7, "", -1},
        {7, "", "Key 7", -1, "Gear", -1},
    };
    // Case by case: naming 7 "Gear" keeps Gear on 2 and marks 7 a duplicate of 2. Naming 4 "Hdg"
    // moves Hdg to 4 because 4 < 9. Renaming 2 to "Flaps" leaves Gear to 7. Emptying 7 shows "Key
    // 7" and drops Gear.
    for (const auto& c : cases) {
        renameKey(*document, c.index, c.name);
        if (c.ownerIndex >= 0) {
            EXPECT_EQ(document->keyIndexByName.at(c.owner), c.ownerIndex) << c.name;
        } else {
            EXPECT_EQ(document->keys[static_cast<std::size_t>(c.index)].displayName, c.owner) << c.name;
        }
        if (!c.gone.empty()) {
            EXPECT_EQ(document->keyIndexByName.count(c.gone), 0u) << c.name;
        }
        EXPECT_EQ(duplicateKeyIndex(*document, c.index), c.duplicateOf) << c.name;
    }
    EXPECT_EQ(duplicateKeyIndex(*document, 9), 4) << "the later key of a shared name is the duplicate";
}

TEST_F(SDKeyEditActionsTest, PasteIsOfferedOnlyAfterCopyingAKeyWithContentAndNamesTheCopy) {
    // A default-constructed definition serves as a clipboard that holds nothing.
    SDKeyDefinition clipboard;
    EXPECT_FALSE(offersKeyPaste(clipboard)) << "nothing copied yet";
    copyKey(*document, 3, clipboard);
    // Copying key 3 while it has no content leaves a clipboard that paste still refuses.
    EXPECT_FALSE(offersKeyPaste(clipboard)) << "an empty key was copied";
    EXPECT_FALSE(pasteKey(*document, 5, clipboard));
    EXPECT_FALSE(document->keys[5].hasContent());

    document->keys[3].name = "Gear";
    document->keys[3].comments = "down and locked";
    // Key 3 gets its name in the maps before the copy, so the test can later confirm that the
    // paste leaves that entry on 3.
    document->rebuildNameMaps();
    copyKey(*document, 3, clipboard);
    ASSERT_TRUE(offersKeyPaste(clipboard));
    ASSERT_TRUE(pasteKey(*document, 5, clipboard));
    // The pasted name gets " Copy" appended, so it does not collide with the source. The comments
    // come across, but displayName stays tied to the target index.
    EXPECT_EQ(document->keys[5].name, "Gear Copy");
    EXPECT_EQ(document->keys[5].comments, "down and locked");
    EXPECT_EQ(document->keys[5].displayName, "Key 5");
    EXPECT_EQ(document->keyIndexByName.at("Gear Copy"), 5);
    EXPECT_EQ(document->keyIndexByName.at("Gear"), 3);
    EXPECT_EQ(clipboard.name, "Gear") << "the clipboard pastes the same again";
}

TEST_F(SDKeyEditActionsTest, ClearEmptiesTheKeyWithItsIndexAndRebuildsTheMaps) {
    // The key is given a name, a prefix, a tag and a conditional item, so clear has every kind of
    // content to remove. Each addPendingItem call is preceded by setting addPending, as everywhere
    // else in these tests.
    document->keys[6].name = "ABC_Gear";
    document->keys[6].prefix = "ABC";
    document->keys[6].tag = "gear";
    document->keys[6].conditionalCommands.addPending = true;
    document->keys[6].conditionalCommands.addPendingItem();
    document->rebuildNameMaps();
    clearKey(*document, 6);
    EXPECT_FALSE(document->keys[6].hasContent());
    // The cleared key falls back to its index name, and both maps lose the name and the prefix it
    // held.
    EXPECT_EQ(document->keys[6].displayName, "Key 6");
    EXPECT_EQ(document->keyIndexByName.count("ABC_Gear"), 0u);
    EXPECT_EQ(document->prefixesInUse.count("ABC"), 0u);
}

// A key whose press began a Continuous command: a paste or a clear over it leaves the press to
// its release, which ends the command once, from the press's own record.
class SDKeyEditPressTest : public SDKeyEditActionsTest {
  protected:
    // The key gets one item holding a Continuous command. It is pressed at kHeldKey, and one round
    // of processing and one frame run, which must journal exactly one begin and leave one press
    // pending.
    void beginKeyPress(SDKeyDefinition& key) {
        key.name = "Held";
        key.conditionalCommands.addPending = true;
        key.conditionalCommands.addPendingItem();
        key.conditionalCommands.items[0].commandSet.commands.emplace_back(XPLMFindCommand("test/command"),
                                                                          "test/command", kModeContinuous);
        document->rebuildNameMaps();
        document->presses.pressKey(kHeldKey, key);
        processPendingPresses();
        host->runFrame();
        ASSERT_EQ(sdKeyEditJournal("begin"), 1);
        ASSERT_EQ(countPendingPresses(), 1u);
    }

    // The same place is used for the press and the later release, so the release finds this press.
    const SDPressPlace kHeldKey{"deck", "key"};

    // Counts journal entries for test/command of the given kind, "begin" or "end".
    int sdKeyEditJournal(const std::string& kind) const {
        int count = 0;
        for (const xpsim::JournalEntry& entry : host->journal())
            count += entry.command == "test/command" && entry.kind == kind ? 1 : 0;
        return count;
    }
};

TEST_F(SDKeyEditPressTest, PasteAndClearOverAPressedKeyLeaveItsCommandToItsRelease) {
    const struct {
        const char* name;
        std::function<void(SDConfiguration&, SDKeyDefinition&)> action;
    } cases[] = {
        {"paste",
         [](SDConfiguration& d, SDKeyDefinition& clipboard) {
             // The pasted definition gets a different name, so key 3 really changes under the held
             // press.
             clipboard.name = "Other";
             pasteKey(d, 3, clipboard);
         }},
        {"clear", [](SDConfiguration& d, SDKeyDefinition&) { clearKey(d, 3); }},
    };
    for (const auto& c : cases) {
        // Clearing the journal makes each case's begin and end counts start from zero.
        host->clearJournal();
        beginKeyPress(document->keys[3]);
        SDKeyDefinition clipboard;
        copyKey(*document, 3, clipboard);
        c.action(*document, clipboard);
        processPendingPresses();
        host->runFrame();
        // Right after the edit and a frame, the command has not ended and the press is still
        // pending.
        EXPECT_EQ(sdKeyEditJournal("end"), 0) << c.name;
        EXPECT_EQ(countPendingPresses(), 1u) << c.name;
        // After the release, three rounds of processing and frames run to let the press finish,
        // and then exactly one end is expected.
        document->presses.releaseKey(kHeldKey);
        for (int frame = 0; frame < 3; ++frame) {
            processPendingPresses();
            host->runFrame();
        }
        EXPECT_EQ(sdKeyEditJournal("end"), 1) << c.name << ": the release ends it once";
        EXPECT_EQ(sdKeyEditJournal("begin"), 1) << c.name;
        EXPECT_EQ(countPendingPresses(), 0u) << c.name;
        // Key 3 is emptied again so the next case starts from a key with no content.
        clearKey(*document, 3);
    }
}

TEST_F(SDKeyEditActionsTest, LongPressCommandsAreGoneWhenItIsTurnedOffAndOnAgain) {
    KeyPadConditionalCommandSet& commands = document->keys[1].conditionalCommands;
    for (int i = 0; i < 2; ++i) {
        commands.addPending = true;
        commands.addPendingItem();
    }
    // offerLongPress marks every item of the set as offering a long press.
    offerLongPress(commands);
    for (const ConditionalCommandItem& item : commands.items) {
        EXPECT_TRUE(item.longPressOffered);
    }
    ConditionalCommandItem& item = commands.items[1];
    setEnableLongPress(item, true);
    item.longPressCommandSet.commands.emplace_back(XPLMFindCommand("test/command"), "test/command",
                                                   kModeSingle);
    item.longPressCommandSet.staticSpeech = "long";
    item.commandSet.staticSpeech = "short";
    // Turning the long press off and then on again must leave the long-press command list and
    // speech empty. The short-press set keeps its "short" speech.
    setEnableLongPress(item, false);
    setEnableLongPress(item, true);
    EXPECT_TRUE(item.hasLongPress);
    EXPECT_TRUE(item.longPressCommandSet.commands.empty());
    EXPECT_TRUE(item.longPressCommandSet.staticSpeech.empty());
    EXPECT_EQ(item.commandSet.staticSpeech, "short") << "the short press set stays";
}

// A logic test alone does not make a copied item pasteable, but a command or static speech in
// either the short or the long set does. Commands with a null handle still count, because only the
// list entry is looked at.
TEST_F(SDKeyEditActionsTest, ACopiedConditionalCommandIsOfferedWhenItHoldsACommandOrStaticSpeech) {
    const struct {
        const char* what;
        std::function<void(ConditionalCommandItem&)> fill;
        bool offered;
    } cases[] = {
        {"nothing", [](ConditionalCommandItem&) {}, false},
        {"a logic test only", [](ConditionalCommandItem& i) { i.test.setCompareValue("1"); }, false},
        {"a short command",
         [](ConditionalCommandItem& i) { i.commandSet.commands.emplace_back(nullptr, "a/b", kModeSingle); },
         true},
        {"a long command",
         [](ConditionalCommandItem& i) {
             i.longPressCommandSet.commands.emplace_back(nullptr, "a/b", kModeSingle);
         },
         true},
        {"short speech", [](ConditionalCommandItem& i) { i.commandSet.staticSpeech = "gear"; }, true},
        {"long speech", [](ConditionalCommandItem& i) { i.longPressCommandSet.staticSpeech = "gear"; }, true},
    };
    for (const auto& c : cases) {
        ConditionalCommandItem copied;
        c.fill(copied);
        EXPECT_EQ(offersCommandPaste(copied), c.offered) << c.what;
    }
}

TEST_F(SDKeyEditActionsTest, BackgroundModesClearTheImagesTheyNoLongerShow) {
    // Both references are given a texture id, a size and a UUID, so it is visible which ones a
    // mode change clears.
    const auto image = [](const std::string& name) {
        ImageReference reference;
        reference.Name = name;
        reference.UUID = name + "_uuid";
        reference.textureId = 7;
        reference.width = 72;
        reference.height = 36;
        return reference;
    };
    // mode 0 clears both images, 1 keeps only the primary and 2 keeps both. 3 and -1 are refused,
    // leaving kTwoImages and both images as set up.
    const struct {
        int mode;
        bool accepted;
        bool primaryKept;
        bool flashingKept;
    } cases[] = {{0, true, false, false},
                 {1, true, true, false},
                 {2, true, true, true},
                 {3, false, true, true},
                 {-1, false, true, true}};
    for (const auto& c : cases) {
        ColorItem item;
        item.backgroundImageMode = ColorItem::kTwoImages;
        item.imageReference = image("primary");
        item.flashingImageReference = image("flashing");
        EXPECT_EQ(setKeyBackgroundMode(item, c.mode), c.accepted) << c.mode;
        EXPECT_EQ(item.backgroundImageMode, c.accepted ? c.mode : ColorItem::kTwoImages) << c.mode;
        const std::pair<const ImageReference*, bool> references[] = {
            {&item.imageReference, c.primaryKept}, {&item.flashingImageReference, c.flashingKept}};
        // A cleared reference has texture, width and height set to zero and an empty UUID. Its
        // Name is kept in every case.
        for (const auto& [reference, kept] : references) {
            EXPECT_EQ(reference->textureId, kept ? 7 : 0) << c.mode;
            EXPECT_EQ(reference->width, kept ? 72 : 0) << c.mode;
            EXPECT_EQ(reference->height, kept ? 36 : 0) << c.mode;
            EXPECT_EQ(reference->UUID.empty(), !kept) << c.mode;
            EXPECT_FALSE(reference->Name.empty()) << c.mode << ": the other texts stay";
        }
    }
}

TEST_F(SDKeyEditActionsTest, ABackgroundPastesOnlyWhenItsImageHasATextureAndAnItemIsSelected) {
    KeyPadColorSet& backgrounds = document->keys[2].backgrounds;
    ColorItem copied;
    copied.backgroundImageMode = ColorItem::kOneImage;
    copied.imageReference.Name = "red.png";
    // A Name with no texture id is not enough to offer a paste.
    EXPECT_FALSE(offersBackgroundPaste(copied)) << "no texture";
    backgrounds.addPending = true;
    backgrounds.addPendingItem();
    // The refused paste leaves the new item as it was, which shows that a fresh item starts at
    // kNoImage.
    EXPECT_FALSE(pasteBackground(backgrounds, copied));
    EXPECT_EQ(backgrounds.items[0].backgroundImageMode, ColorItem::kNoImage);

    copied.imageReference.textureId = 3;
    EXPECT_TRUE(offersBackgroundPaste(copied));
    backgrounds.selectedIndex = 4; // outside the list: nothing to paste over
    EXPECT_FALSE(pasteBackground(backgrounds, copied));
    backgrounds.selectedIndex = 0;
    EXPECT_TRUE(pasteBackground(backgrounds, copied));
    EXPECT_EQ(backgrounds.items[0].imageReference.Name, "red.png");
    // The paste replaces item 0 instead of adding one, so the count stays at 1.
    EXPECT_EQ(backgrounds.itemCount(), 1);
}

} // namespace
