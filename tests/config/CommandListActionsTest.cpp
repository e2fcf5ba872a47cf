// The command list's and the key detail's edits, run without a window: what a new command is, how
// names and modes find their handles, which errors the rows show, typing limits, and that no edit
// leaves a freed, renamed or re-moded command begun or held.
#include "plugin/editor/common/CommandListActions.h"
#include "plugin/editor/EditorServices.h"
#include "plugin/editor/keypad/KeyDetailActions.h"
#include "plugin/model/ExpressiveCommand.h"
#include "tests/config/FileOperationsFixture.h"

namespace {

class CommandListActionsTest : public FileOperationsFixture {
  protected:
    void SetUp() override {
        FileOperationsFixture::SetUp();
        ASSERT_TRUE(loadDocument(namedKeysDocument("Main", {"zero", "one"})));
        known = XPLMCreateCommand("test/known", "a command X-Plane knows");
    }

    void TearDown() override {
        setEditorServices(EditorServices{});
        FileOperationsFixture::TearDown();
    }

    int countCommandListJournal(const std::string& command, const std::string& kind) const {
        int count = 0;
        for (const xpsim::JournalEntry& entry : host->journal())
            count += entry.command == command && entry.kind == kind ? 1 : 0;
        return count;
    }

    XPLMCommandRef known = nullptr;
};

TEST_F(CommandListActionsTest, ANewCommandIsAnEmptyContinuousCommandWithoutAnError) {
    std::vector<KeyCommand> commands(1);
    addEditorCommand(commands);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].mode, kModeContinuous);
    EXPECT_TRUE(commands[1].name.empty());
    EXPECT_EQ(commands[1].handle, nullptr);
    EXPECT_EQ(commandCheckText(commands[1]), "");
}

struct CommandEditCase {
    const char* name;
    int mode;
    const char* commandName;
    bool expectHandle;
    const char* expectedCheck;
};

class CommandEditTest : public CommandListActionsTest,
                        public ::testing::WithParamInterface<CommandEditCase> {};

// The name is typed first, then the mode chosen: the handle must follow whichever came last.
TEST_P(CommandEditTest, NameAndModeDecideTheHandleAndTheRowsError) {
    KeyCommand command(nullptr, "", kModeContinuous);
    renameEditorCommand(command, GetParam().commandName);
    setEditorCommandMode(command, GetParam().mode);
    EXPECT_EQ(command.handle != nullptr, GetParam().expectHandle);
    EXPECT_EQ(commandCheckText(command), GetParam().expectedCheck);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CommandEditTest,
    ::testing::Values(CommandEditCase{"KnownSingle", kModeSingle, "test/known", true, ""},
                      CommandEditCase{"KnownRepeat", kModeRepeat, "test/known", true, ""},
                      CommandEditCase{"UnknownContinuous", kModeContinuous, "test/unknown", false,
                                      "Command not found"},
                      CommandEditCase{"SystemDropsTheHandleAndTheSign", kModeSystem, "test/known", false, ""},
                      CommandEditCase{"SystemUnknown", kModeSystem, "ls -l", false, ""},
                      CommandEditCase{"ExpressiveWithoutAnyDefined", kModeExpressive, "Flaps", false,
                                      "Expressive Command not found"},
                      CommandEditCase{"EmptyNameShowsNothing", kModeSingle, "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandListActionsTest, ExpressiveNamesMatchExactlyAndCaseSensitively) {
    ExpressiveCommand flaps;
    flaps.Name = "Flaps";
    EditorServices services;
    services.collectExpressiveCommands = [&](std::vector<ExpressiveCommand*>& list) {
        list.push_back(&flaps);
    };
    setEditorServices(services);
    KeyCommand command(nullptr, "", kModeExpressive);
    for (const auto& [name, check] :
         std::vector<std::pair<std::string, std::string>>{{"Flaps", ""},
                                                          {"flaps", "Expressive Command not found"},
                                                          {"Flaps ", "Expressive Command not found"}}) {
        renameEditorCommand(command, name);
        EXPECT_EQ(command.handle, nullptr) << name;
        EXPECT_EQ(commandCheckText(command), check) << name;
    }
}

TEST_F(CommandListActionsTest, ModesOutsideTheListAndIndexesOutsideTheListChangeNothing) {
    std::vector<KeyCommand> commands{KeyCommand(known, "test/known", kModeSingle)};
    setEditorCommandMode(commands[0], 5);
    setEditorCommandMode(commands[0], -1);
    deleteEditorCommand(commands, 1);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].mode, kModeSingle);
    EXPECT_EQ(commands[0].handle, known);
}

TEST_F(CommandListActionsTest, DeletingMovesTheLaterCommandsUp) {
    std::vector<KeyCommand> commands{KeyCommand(nullptr, "a", kModeSingle),
                                     KeyCommand(nullptr, "b", kModeSingle),
                                     KeyCommand(nullptr, "c", kModeSingle)};
    deleteEditorCommand(commands, 1);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].name, "a");
    EXPECT_EQ(commands[1].name, "c");
}

// Edits that free, rename or re-mode a command while keys hold commands: every begun Continuous
// command ends once (also one of another key), and the held Repeat command is forgotten.
struct HeldEditCase {
    const char* name;
    void (*edit)(std::vector<KeyCommand>& commands);
};

class CommandHeldEditTest : public CommandListActionsTest,
                            public ::testing::WithParamInterface<HeldEditCase> {};

// Two presses hold one command; an edit of one key's list changes nothing of either press: the
// command ends once, at the last release.
TEST_P(CommandHeldEditTest, AnEditLeavesWhatThePressesHoldToTheirReleases) {
    const XPLMCommandRef hold = XPLMCreateCommand("test/hold", "held");
    KeyPadKey& edited = *getCurrentKey(0, 0, 0);
    KeyPadKey& other = *getCurrentKey(0, 0, 1);
    edited.defaultCommandSet.commands = {KeyCommand(hold, "test/hold", kModeContinuous),
                                         KeyCommand(known, "test/known", kModeRepeat)};
    other.defaultCommandSet.commands = {KeyCommand(hold, "test/hold", kModeContinuous)};
    CommandSetPress editedPress;
    CommandSetPress otherPress;
    edited.defaultCommandSet.execute(kPhasePress, editedPress);
    other.defaultCommandSet.execute(kPhasePress, otherPress);
    ASSERT_EQ(countCommandListJournal("test/hold", "begin"), 1);

    GetParam().edit(edited.defaultCommandSet.commands);
    EXPECT_EQ(countCommandListJournal("test/hold", "end"), 0);
    edited.defaultCommandSet.execute(kPhaseRelease, editedPress);
    EXPECT_EQ(countCommandListJournal("test/hold", "end"), 0) << "the other press holds it still";
    other.defaultCommandSet.execute(kPhaseRelease, otherPress);
    EXPECT_EQ(countCommandListJournal("test/hold", "end"), 1);
    EXPECT_EQ(countCommandListJournal("test/hold", "begin"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, CommandHeldEditTest,
    ::testing::Values(
        HeldEditCase{"DeleteTheContinuous", [](auto& commands) { deleteEditorCommand(commands, 0); }},
        HeldEditCase{"DeleteTheRepeat", [](auto& commands) { deleteEditorCommand(commands, 1); }},
        HeldEditCase{"RenameTheContinuous",
                     [](auto& commands) { renameEditorCommand(commands[0], "test/known"); }},
        HeldEditCase{"RenameTheRepeat",
                     [](auto& commands) { renameEditorCommand(commands[1], "test/hold"); }},
        HeldEditCase{"ContinuousBecomesSingle",
                     [](auto& commands) { setEditorCommandMode(commands[0], kModeSingle); }},
        HeldEditCase{"RepeatBecomesSystem",
                     [](auto& commands) { setEditorCommandMode(commands[1], kModeSystem); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct TypedTextCase {
    const char* name;
    std::string typed;
    std::size_t previousSize;
    std::size_t limit;
    std::string expected;
};

class TypedTextLimitTest : public ::testing::TestWithParam<TypedTextCase> {};

TEST_P(TypedTextLimitTest, TypingStopsAtTheLimitOnACharacterBoundaryAndLoadedTextStaysWhole) {
    EXPECT_EQ(limitTypedText(GetParam().typed, GetParam().previousSize, GetParam().limit),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedTextLimitTest,
    ::testing::Values(TypedTextCase{"WithinTheLimit", "abc", 2, 5, "abc"},
                      TypedTextCase{"OverTheLimit", "abcdef", 5, 5, "abcde"},
                      // "é" is two bytes; the limit falls between them.
                      TypedTextCase{"CutBeforeASplitCharacter", "abcd\xC3\xA9", 4, 5, "abcd"},
                      TypedTextCase{"CutBeforeASplitThreeByteCharacter", "ab\xE2\x82\xAC", 2, 4, "ab"},
                      TypedTextCase{"LoadedLongerTextStaysWhole", "abcdefgh", 8, 5, "abcdefgh"},
                      TypedTextCase{"LoadedLongerTextCannotGrow", "abcdefghi", 8, 5, "abcdefgh"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the key detail's own edits ----

TEST_F(CommandListActionsTest, DetailTabsHideNumericSpeechUntilBoundAndColoursAndLabelsOnHardwareUnits) {
    KeyPadKey key;
    using Tab = KeyDetailTab;
    const std::vector<Tab> always{Tab::kLogicDataref, Tab::kPrimaryLeds, Tab::kCommands,
                                  Tab::kNumericDataref};
    auto with = [&](std::vector<Tab> middle) {
        std::vector<Tab> tabs = always;
        tabs.insert(tabs.end(), middle.begin(), middle.end());
        tabs.push_back(Tab::kKeyComments);
        return tabs;
    };
    EXPECT_EQ(shownKeyDetailTabs(key, false), with({Tab::kFontColors, Tab::kKeyColors, Tab::kKeyLabel}));
    EXPECT_EQ(shownKeyDetailTabs(key, true), with({}));
    key.numericDataref.bindByName("test/int");
    ASSERT_TRUE(key.numericDataref.isValid());
    EXPECT_EQ(shownKeyDetailTabs(key, true), with({Tab::kNumericSpeech}));
    EXPECT_EQ(shownKeyDetailTabs(key, false),
              with({Tab::kNumericSpeech, Tab::kFontColors, Tab::kKeyColors, Tab::kKeyLabel}));
    EXPECT_STREQ(keyDetailTabLabel(Tab::kKeyColors), "Key Colors / Background");
}

TEST_F(CommandListActionsTest, TickingAnLedWritesOneSoItsTestPassesWithoutADataref) {
    KeyPadKey& key = *getCurrentKey(0, 0, 0);
    LogicTest& redBlink = key.ledTests[KeyPadKey::kRedBlink];
    setLedTestTicked(redBlink, true);
    EXPECT_EQ(redBlink.getCompareValue(), "1");
    EXPECT_TRUE(redBlink.evaluate(nullptr));
    setLedTestTicked(redBlink, false);
    EXPECT_FALSE(redBlink.hasCompareValue());
    EXPECT_FALSE(redBlink.evaluate(nullptr));
}

TEST_F(CommandListActionsTest, UseConditionsWritesOneAndUntickingResetsTheTestToAnd) {
    KeyPadKey key;
    setUseConditionalCommands(key, true);
    EXPECT_TRUE(key.useConditionalCommands);
    EXPECT_EQ(key.commandLogicTest.getCompareValue(), "1");
    key.commandLogicTest.type = LogicTest::kRange;
    key.commandLogicTest.setCompareValue("3 7");
    setUseConditionalCommands(key, false);
    EXPECT_FALSE(key.useConditionalCommands);
    EXPECT_EQ(key.commandLogicTest.type, LogicTest::kAnd);
    EXPECT_FALSE(key.commandLogicTest.hasCompareValue());
}

TEST_F(CommandListActionsTest, ClickTestsWarnOnlyOnHardwareUnitsWithConditionsOn) {
    KeyPadKey key;
    key.useConditionalCommands = true;
    for (int type = 0; type < LogicTest::kTypeCount; ++type) {
        key.commandLogicTest.type = type;
        const bool click = type >= LogicTest::kLeftClick && type <= LogicTest::kBottomClick;
        EXPECT_EQ(commandTestNeedsClickWarning(key, true), click) << type;
        EXPECT_FALSE(commandTestNeedsClickWarning(key, false)) << type;
    }
    key.useConditionalCommands = false;
    key.commandLogicTest.type = LogicTest::kLeftClick;
    EXPECT_FALSE(commandTestNeedsClickWarning(key, true));
    EXPECT_EQ(key.commandLogicTest.type, LogicTest::kLeftClick) << "the choice stays";
}

} // namespace
