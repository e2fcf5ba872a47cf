/*
 * Tests pending presses and command-set execution against a simulated host that keeps a journal of
 * command calls. A test builds a ConditionalCommandItem, lists a PendingPress for it with
 * appendActivePress, and advances the clock one frame at a time; each frame runs the host and then
 * processPendingPresses. A Stream Deck release only rewrites the record's state, and later frames
 * turn that into the release phase. Other tests call CommandSet::execute directly to check speech,
 * expressive, system and message-box behaviour. Settings, queued speech, the message-box queue and
 * the current configuration are shared globals, so SetUp and TearDown put them back each time.
 */
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/core/Speech.h"
#include "plugin/model/CommandSet.h"
#include "plugin/model/KeyPadConditionalCommandSet.h"
#include "plugin/model/PendingPress.h"
#include "tests/model/KeyModelFixture.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Presses advanced frame by frame on the simulated clock, 10 ms per frame.
class CommandExecutionTest : public KeyModelFixture {
  protected:
    // At 100 frames a second each frame is 10 ms, so the 250 ms long-press delay spans 25 frames;
    // clearing speech and the journal lets every check start from nothing.
    void SetUp() override {
        KeyModelFixture::SetUp();
        host.setFrameRate(100.0);
        GlobalSettings().longPressDelay = 250;
        GlobalSettings().enableCommandSpeech = true;
        clearPendingSpeech();
        host.clearJournal();
    }

    // Lets go of any press still listed and undoes the global speech, message-box queue and opener
    // a test may have changed, so nothing leaks into the next test.
    void TearDown() override {
        letGoOfPendingPresses();
        clearPendingSpeech();
        destroyMessageBoxQueue();
        setMessageBoxOpener(nullptr);
        KeyModelFixture::TearDown();
    }

    // Registers a host command whose name is also its description, and pairs that handle with the
    // mode.
    KeyCommand command(const std::string& name, int mode) {
        return KeyCommand(XPLMCreateCommand(name.c_str(), name.c_str()), name, mode);
    }

    // The host frame runs first so that processPendingPresses sees the clock already advanced.
    void frame() {
        host.runFrame();
        processPendingPresses();
    }

    // Counts from the latest press() and stops at the first frame at or past the target, so after
    // framesUntil(250) the long-press decision is still one frame away.
    void framesUntil(int64_t milliseconds) {
        while (host.elapsedMilliseconds() < start + milliseconds) {
            frame();
        }
    }

    // Resets the record as a key-down does and notes the press time that framesUntil measures
    // from; ARePressWhileListedIsNotDoubled shows that calling it on a listed record does not list
    // it twice.
    void press(ConditionalCommandItem& item, PendingPress& record) {
        record.state = PendingPress::kPressed;
        record.longPress = false;
        appendActivePress(&item, &record);
        start = host.elapsedMilliseconds();
    }

    // What a Stream Deck key's release does to its record.
    static void release(PendingPress& record) {
        record.state =
            record.state == PendingPress::kPressed ? PendingPress::kReleasedEarly : PendingPress::kReleased;
    }

    // Counts journal entries for one command and kind, such as "once", "begin" or "end".
    int count(const std::string& name, const std::string& kind) const {
        int n = 0;
        for (const xpsim::JournalEntry& entry : host.journal()) {
            n += (entry.command == name && entry.kind == kind) ? 1 : 0;
        }
        return n;
    }

    // Lists the journal as "name kind; " pairs, so an empty journal gives "".
    std::string journalText() const {
        std::string text;
        for (const xpsim::JournalEntry& entry : host.journal()) {
            text += entry.command + " " + entry.kind + "; ";
        }
        return text;
    }

    int64_t start = 0;
};

// The long set wins once the delay passes: its repeat-mode command fires a single time with no
// repeats, its continuous command begins, and the short command never runs. The frame after the
// release ends the hold, unlists the record and returns its state to kPressed.
TEST_F(CommandExecutionTest, LongPressRunsAfterTheDelayWithoutRepeatAndReleasesOnTheNextFrame) {
    ConditionalCommandItem item;
    PendingPress record;
    item.commandSet.commands.push_back(command("test/short", kModeSingle));
    item.longPressCommandSet.commands.push_back(command("test/long/repeat", kModeRepeat));
    item.longPressCommandSet.commands.push_back(command("test/long/hold", kModeContinuous));
    item.hasLongPress = true;
    press(item, record);

    framesUntil(250);
    EXPECT_EQ(journalText(), "") << "waiting for the long-press decision";
    frame();
    EXPECT_EQ(journalText(), "test/long/repeat once; test/long/hold begin; ");
    EXPECT_TRUE(record.longPress);
    framesUntil(600);
    release(record);
    frame();
    EXPECT_EQ(journalText(), "test/long/repeat once; test/long/hold begin; test/long/hold end; ");
    EXPECT_EQ(countPendingPresses(), 0u);
    EXPECT_EQ(record.state, PendingPress::kPressed);
}

// A release at 100 ms, before the 250 ms decision, makes this a tap. The short set's press phase
// runs on the next frame, the press stays listed for one more frame, and only then does the
// release phase end the hold.
TEST_F(CommandExecutionTest, ATapRunsThePressPhaseAfterTheReleaseAndTheReleasePhaseAfterThat) {
    ConditionalCommandItem item;
    PendingPress record;
    item.commandSet.commands.push_back(command("test/hold", kModeContinuous));
    item.longPressCommandSet.commands.push_back(command("test/long", kModeSingle));
    item.hasLongPress = true;
    press(item, record);
    framesUntil(100);
    release(record);
    EXPECT_EQ(record.state, PendingPress::kReleasedEarly);
    frame();
    EXPECT_EQ(journalText(), "test/hold begin; ");
    EXPECT_EQ(countPendingPresses(), 1u);
    frame();
    EXPECT_EQ(journalText(), "test/hold begin; test/hold end; ");
    EXPECT_EQ(countPendingPresses(), 0u);
}

// Exactly three "once" entries come from a repeat-mode command held 1200 ms at this frame rate;
// the two extra frames let the release phase run and unlist the record.
TEST_F(CommandExecutionTest, ARepeatCommandHeld1200MillisecondsFiresThreeTimes) {
    ConditionalCommandItem item;
    PendingPress record;
    item.commandSet.commands.push_back(command("test/repeat", kModeRepeat));
    press(item, record);
    framesUntil(1200);
    release(record);
    frame();
    frame();
    EXPECT_EQ(count("test/repeat", "once"), 3);
    EXPECT_EQ(countPendingPresses(), 0u);
}

// Clearing hasLongPress after the long set has begun does not move the release to the short set:
// the end goes to the command that began.
TEST_F(CommandExecutionTest, ContinuousCommandsEndFromTheSetChosenAtThePress) {
    ConditionalCommandItem item;
    PendingPress record;
    item.commandSet.commands.push_back(command("test/short", kModeContinuous));
    item.longPressCommandSet.commands.push_back(command("test/long", kModeContinuous));
    item.hasLongPress = true;
    press(item, record);
    framesUntil(300);
    ASSERT_EQ(count("test/long", "begin"), 1);
    item.hasLongPress = false;
    release(record);
    frame();
    EXPECT_EQ(journalText(), "test/long begin; test/long end; ");
}

// The item is chosen once, when getActiveItem runs at the press, so moving the dataref to 2 before
// the release still ends test/first.
TEST_F(CommandExecutionTest, TheItemChosenAtThePressIsTheOneReleased) {
    KeyPadConditionalCommandSet set;
    set.items.resize(2);
    set.items[0].test = LogicTest(LogicTest::kEqual, "1");
    set.items[0].commandSet.commands.push_back(command("test/first", kModeContinuous));
    set.items[1].test = LogicTest(LogicTest::kEqual, "2");
    set.items[1].commandSet.commands.push_back(command("test/second", kModeContinuous));
    NewDataRef logic = bound("test/int");
    host.setDataRef("test/int", 1);

    PendingPress record;
    press(*set.getActiveItem(&logic), record);
    frame();
    host.setDataRef("test/int", 2);
    release(record);
    frame();
    EXPECT_EQ(journalText(), "test/first begin; test/first end; ");
}

// The first two presses list one entry. After the release, pressing again before any frame runs
// the due release inside the press itself, as the journal shows with no frame in between. The
// final check on the held count shows every begin was matched by an end.
TEST_F(CommandExecutionTest, ARePressWhileListedIsNotDoubled) {
    ConditionalCommandItem item;
    PendingPress record;
    item.commandSet.commands.push_back(command("test/hold", kModeContinuous));
    press(item, record);
    press(item, record);
    EXPECT_EQ(countPendingPresses(), 1u);
    frame();
    release(record);
    press(item, record); // pressed again before the release phase ran
    EXPECT_EQ(countPendingPresses(), 1u);
    EXPECT_EQ(journalText(), "test/hold begin; test/hold end; ") << "the due release ran first";
    frame();
    release(record);
    frame();
    EXPECT_EQ(journalText(), "test/hold begin; test/hold end; test/hold begin; test/hold end; ");
    EXPECT_EQ(xpsim::sim().commands.find("test/hold")->held, 0);
}

// At most one released press leaves per frame; a, listed first, leaves first, and b's end waits
// one more frame.
TEST_F(CommandExecutionTest, PressesReleasedInTheSameFrameLeaveOnSuccessiveFrames) {
    ConditionalCommandItem first, second;
    PendingPress a, b;
    first.commandSet.commands.push_back(command("test/a", kModeContinuous));
    second.commandSet.commands.push_back(command("test/b", kModeContinuous));
    press(first, a);
    press(second, b);
    frame();
    release(a);
    release(b);
    frame();
    EXPECT_EQ(countPendingPresses(), 1u);
    EXPECT_EQ(count("test/b", "end"), 0);
    frame();
    EXPECT_EQ(countPendingPresses(), 0u);
    EXPECT_EQ(count("test/b", "end"), 1);
}

// A record listed with no item is removed on the next frame and runs nothing.
TEST_F(CommandExecutionTest, AnItemlessPressIsDropped) {
    PendingPress record;
    addPendingPress(&record);
    frame();
    EXPECT_EQ(countPendingPresses(), 0u);
}

// The static speech is queued only by a phase that ran something. A non-dual expressive command
// queues nothing on release or repeat, disabling command speech silences the press, and commands
// with no host handle are skipped without speaking or reaching the journal.
TEST_F(CommandExecutionTest, StaticSpeechFollowsAPressThatRanSomething) {
    ExpressiveCommand& expressive = KeyPadConfigurationManager::getInstance()
                                        ->getCurrentConfiguration()
                                        .expressiveCommands.emplace_back();
    expressive.Name = "speak";
    expressive.setExpression("1");
    expressive.resultDataref.bindByName("test/float");

    CommandSet set;

    CommandSetPress pressed;
    set.staticSpeech = "Gear down";
    set.commands.emplace_back(nullptr, "speak", kModeExpressive);
    set.execute(kPhasePress, pressed);
    EXPECT_EQ(getPendingSpeech(), "Gear down") << "an expressive command ran";
    clearPendingSpeech();
    set.execute(kPhaseRelease, pressed);
    set.execute(kPhaseRepeat, pressed);
    EXPECT_EQ(getPendingSpeech(), "");

    GlobalSettings().enableCommandSpeech = false;
    set.execute(kPhasePress, pressed);
    EXPECT_EQ(getPendingSpeech(), "");
    GlobalSettings().enableCommandSpeech = true;

    CommandSet unknown;
    unknown.staticSpeech = "nothing";
    unknown.commands.emplace_back(nullptr, "no/such/command", kModeSingle);
    unknown.commands.emplace_back(nullptr, "no/such/command", kModeContinuous);
    unknown.execute(kPhasePress, pressed);
    EXPECT_EQ(getPendingSpeech(), "") << "commands without a handle are skipped";
    EXPECT_EQ(journalText(), "");
}

// qnt_key_down reads 1 on press and 0 on release, so the dual-trigger command writes 1 and then 0.
// The plain command writes 1 + 5 = 6 on press and is not run on release, so the 0 written by the
// test stays.
TEST_F(CommandExecutionTest, ExpressiveCommandsRunOnPressAndDualTriggerOnRelease) {
    std::vector<ExpressiveCommand>& commands =
        KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().expressiveCommands;
    commands.resize(2);
    commands[0].Name = "dual";
    commands[0].DualTrigger = true;
    commands[0].setExpression("qnt_key_down");
    commands[0].resultDataref.bindByName("test/int");
    commands[1].Name = "once";
    commands[1].setExpression("qnt_key_down + 5");
    commands[1].resultDataref.bindByName("test/float");

    CommandSet set;

    CommandSetPress pressed;
    set.commands.emplace_back(nullptr, "dual", kModeExpressive);
    set.commands.emplace_back(nullptr, "once", kModeExpressive);
    set.execute(kPhasePress, pressed);
    EXPECT_EQ(host.getDataRef("test/int"), 1);
    EXPECT_EQ(host.getDataRef("test/float"), 6);
    host.setDataRef("test/float", 0);
    set.execute(kPhaseRelease, pressed);
    EXPECT_EQ(host.getDataRef("test/int"), 0);
    EXPECT_EQ(host.getDataRef("test/float"), 0) << "no Dual Trigger: nothing on release";
}

// A press's Dual Trigger release half runs from the copy made at its press: the command renamed
// and rewritten while the key is held changes nothing of it, and the list's command is run no
// further.
TEST_F(CommandExecutionTest, APressRunsItsDualTriggerReleaseHalfFromItsOwnCopy) {
    // On press the expression gives 1 + 1 = 2; the release half still uses the pressed copy, 0 + 1
    // = 1, rather than the rewritten 0 + 5.
    std::vector<ExpressiveCommand>& commands =
        KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().expressiveCommands;
    commands.resize(1);
    commands[0].Name = "dual";
    commands[0].DualTrigger = true;
    commands[0].setExpression("qnt_key_down + 1");
    commands[0].resultDataref.bindByName("test/int");
    ConditionalCommandItem item;
    item.commandSet.commands.emplace_back(nullptr, "dual", kModeExpressive);
    PendingPress record;
    press(item, record);
    frame();
    ASSERT_EQ(host.getDataRef("test/int"), 2);
    commands[0].Name = "renamed";
    commands[0].setExpression("qnt_key_down + 5");
    release(record);
    frame();
    frame();
    EXPECT_EQ(host.getDataRef("test/int"), 1) << "the release half of the command as it was pressed";
    EXPECT_FALSE(commands[0].keyDownLatch) << "nothing is left for a let-go to release again";
}

// Boxes are queued and reach the opener when the message-box flight loop runs on host.runFrame.
// Each of the two press phases adds one box and the release phase adds none; the single command
// after the missing one runs on both presses only.
TEST_F(CommandExecutionTest, AMissingExpressiveCommandOpensAnErrorBoxOnEveryPress) {
    std::vector<MessageBoxRequest> boxes;
    setMessageBoxOpener([&](const MessageBoxRequest& request) { boxes.push_back(request); });
    ensureMessageBoxFlightLoop();
    CommandSet set;
    CommandSetPress pressed;
    set.commands.emplace_back(nullptr, "nope", kModeExpressive);
    set.commands.push_back(command("test/after", kModeSingle));
    set.execute(kPhasePress, pressed);
    set.execute(kPhaseRelease, pressed);
    set.execute(kPhasePress, pressed);
    host.runFrame();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "ERROR");
    EXPECT_EQ(boxes[0].text, "Unable to find expressive command: nope");
    EXPECT_EQ(count("test/after", "once"), 2) << "the other commands still run";
}

// runProgram is called once for each system command, empty line included, and only on the press
// phase; the static speech follows because something ran.
TEST_F(CommandExecutionTest, SystemCommandsStartTheirProgramOnPress) {
    std::vector<std::string> started;
    KeyModelServices services = fixtureServices();
    services.runProgram = [&](const std::string& line) { started.push_back(line); };
    setKeyModelServices(services);
    CommandSet set;
    CommandSetPress pressed;
    set.staticSpeech = "started";
    set.commands.emplace_back(nullptr, "tool --flag", kModeSystem);
    set.commands.emplace_back(nullptr, "", kModeSystem);
    set.execute(kPhasePress, pressed);
    set.execute(kPhaseRepeat, pressed);
    set.execute(kPhaseRelease, pressed);
    EXPECT_EQ(started, (std::vector<std::string>{"tool --flag", ""}));
    EXPECT_EQ(getPendingSpeech(), "started");
}

// The quoted path has spaces and the other path holds $HOME literally. Both files existing shows
// the line was split into arguments without a shell.
TEST_F(CommandExecutionTest, TheDefaultProgramStartUsesNoShell) {
    char folder[] = "/tmp/tovenal-system-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string spaced = std::string(folder) + "/made by touch";
    const std::string literal = std::string(folder) + "/$HOME";
    CommandSet set;
    CommandSetPress pressed;
    set.commands.emplace_back(nullptr, "touch \"" + spaced + "\" " + literal, kModeSystem);
    set.execute(kPhasePress, pressed);
    // The program made the second file after the first; a minute bounds only a failure.
    for (int i = 0; i < 6000 && access(literal.c_str(), F_OK) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(access(spaced.c_str(), F_OK), 0) << "the quoted argument is one file name";
    EXPECT_EQ(access(literal.c_str(), F_OK), 0) << "no shell expanded the variable";
    std::remove(spaced.c_str());
    std::remove(literal.c_str());
    EXPECT_EQ(rmdir(folder), 0);
}

// A press runs from its own copy of its item: the item overwritten, moved, removed or destroyed
// while held changes nothing of it, and its release ends what it began, once.
TEST_F(CommandExecutionTest, APressRunsFromItsOwnCopyOfTheItem) {
    PendingPress record;
    {
        KeyPadConditionalCommandSet set;
        set.items.resize(2);
        set.items[0].commandSet.commands.push_back(command("test/hold", kModeContinuous));
        set.items[1].commandSet.commands.push_back(command("test/other", kModeContinuous));
        press(set.items[0], record);
        frame();
        // Overwrites, grows, reorders and shrinks the set while the press is held, then destroys
        // it by leaving the scope.
        set.items[0] = set.items[1];
        // Twenty additions grow the vector far beyond its two items, so the items it held are not
        // left in place.
        for (int i = 0; i < 20; ++i) {
            set.addPending = true;
            set.addPendingItem();
        }
        set.swapItems(0, 1);
        set.removeItem(0);
        frame();
    }
    frame();
    EXPECT_EQ(journalText(), "test/hold begin; ");
    release(record);
    frame();
    EXPECT_EQ(journalText(), "test/hold begin; test/hold end; ");
    EXPECT_EQ(countPendingPresses(), 0u);
}

// Two controls bound to one definition press one item: the command begins at the first press and
// ends once, at the last release.
TEST_F(CommandExecutionTest, TwoPressesOfOneItemBeginAndEndTheCommandOnce) {
    ConditionalCommandItem item;
    item.commandSet.commands.push_back(command("test/hold", kModeContinuous));
    PendingPress first, second;
    press(item, first);
    frame();
    press(item, second);
    frame();
    EXPECT_EQ(journalText(), "test/hold begin; ");
    release(first);
    frame();
    EXPECT_EQ(journalText(), "test/hold begin; ") << "the other press holds it still";
    release(second);
    frame();
    frame();
    EXPECT_EQ(journalText(), "test/hold begin; test/hold end; ");
    EXPECT_EQ(countPendingPresses(), 0u);
}

// Destroying a listed record ends its continuous command at once, with no frame needed, and
// removes it from the list.
TEST_F(CommandExecutionTest, DestroyingAListedPressEndsItsCommands) {
    ConditionalCommandItem item;
    item.commandSet.commands.push_back(command("test/hold", kModeContinuous));
    {
        PendingPress record;
        press(item, record);
        frame();
    }
    EXPECT_EQ(journalText(), "test/hold begin; test/hold end; ");
    EXPECT_EQ(countPendingPresses(), 0u);
}

// letGoOfPendingPresses ends the command that began, drops the press still waiting for its
// long-press decision and resets both states to kPressed; later frames never begin the waiting
// command.
TEST_F(CommandExecutionTest, ReleasingAllPressesEndsStartedOnesAndDropsTheRest) {
    ConditionalCommandItem started, waiting;
    PendingPress a, b;
    started.commandSet.commands.push_back(command("test/started", kModeContinuous));
    waiting.longPressCommandSet.commands.push_back(command("test/waiting", kModeContinuous));
    waiting.hasLongPress = true;
    press(started, a);
    press(waiting, b);
    frame();
    letGoOfPendingPresses();
    EXPECT_EQ(journalText(), "test/started begin; test/started end; ");
    EXPECT_EQ(countPendingPresses(), 0u);
    EXPECT_EQ(a.state, PendingPress::kPressed);
    EXPECT_EQ(b.state, PendingPress::kPressed);
    framesUntil(600);
    EXPECT_EQ(count("test/waiting", "begin"), 0);
}

// Five mode names: index 0 is "Single" and index 4 is "Expressive".
TEST_F(CommandExecutionTest, CommandModeNames) {
    int count = 0;
    const char* const* names = getCommandModeNames(count);
    ASSERT_EQ(count, 5);
    EXPECT_STREQ(names[0], "Single");
    EXPECT_STREQ(names[4], "Expressive");
}

} // namespace
