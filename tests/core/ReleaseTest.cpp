/*
 * Drives the linked plugin through the simulated host frame by frame and checks, through the
 * host's command journal and hold counts, how held keys, repeats and pending presses begin and end
 * across key releases, reloads and a disable. Keys are written straight into configuration 0 after
 * the first load, so each test defines only what it needs. At 1000 frames per second one frame is
 * one millisecond, which is how the frame counts below turn into delays. The last test checks that
 * textures made for image files are deleted when the plugin is disabled.
 */
#include "PluginFixture.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/devices/KeyEventRing.h"
#include "plugin/devices/KeySources.h"
#include "plugin/model/HeldCommands.h"
#include "plugin/model/PendingPress.h"
#include "xpsim/Simulator.h"

#include "XPLMUtilities.h"

#include <GL/gl.h>

namespace {

// Keys and presses the plugin holds across frames, and what a reload or a disable makes of them.
class HeldCommandTest : public PluginFixture {
  protected:
    void SetUp() override {
        PluginFixture::SetUp();
        // The commands are created only after this, so a key can refer to them once the
        // configuration exists.
        host->runFrames(2); // the first load
        hold = XPLMCreateCommand("sim/test/hold", "held while the key is down");
        repeat = XPLMCreateCommand("sim/test/repeat", "repeated while the key is down");
    }

    // Appends to the default command set of configuration 0, so two calls on one key build a set
    // that runs in call order.
    void defineKey(int layer, int key, XPLMCommandRef command, const char* name, int mode) {
        getCurrentKey(0, layer, key)
            ->defaultCommandSet.commands.push_back(KeyCommand{command, name, mode});
    }

    // A failed push ends only this helper, not the test. The frame after the push is when the
    // plugin reads the event.
    void keyEvent(int key, int shift, int pressed, int source = 0) {
        ASSERT_TRUE(pushKeyEvent(source, 0, key, shift, pressed));
        host->runFrame();
    }

    // The simulator's own count of begins not yet ended, independent of the journal.
    int heldCount(const char* name) const { return xpsim::sim().commands.find(name)->held; }

    XPLMCommandRef hold = nullptr;
    XPLMCommandRef repeat = nullptr;
    // Outlive the plugin's disable, which releases listed presses.
    ConditionalCommandItem item;
    // Tests list this record by address, so it must stay alive as long as the plugin may touch it.
    PendingPress press;
};

TEST_F(HeldCommandTest, AContinuousKeyEndsEvenWhenTheShiftChangedWhileHeld) {
    defineKey(0, 5, hold, "sim/test/hold", kModeContinuous);
    keyEvent(5, 0, 1);
    EXPECT_EQ(countJournal("sim/test/hold", "begin"), 1);
    EXPECT_EQ(heldCount("sim/test/hold"), 1);
    // The release carries shift 1 while the press had shift 0, yet the same command still ends.
    keyEvent(5, 1, 0);
    EXPECT_EQ(countJournal("sim/test/hold", "end"), 1);
    EXPECT_EQ(heldCount("sim/test/hold"), 0);
}

TEST_F(HeldCommandTest, ARepeatKeyFiresEveryFrameAfterHalfASecondUntilReleased) {
    defineKey(0, 6, repeat, "sim/test/repeat", kModeRepeat);
    keyEvent(6, 0, 1);
    EXPECT_EQ(countJournal("sim/test/repeat", "once"), 1);
    // 500 frames make 500 ms, so no repeat fires yet; each of the next 10 frames fires once,
    // giving 1 + 10 = 11.
    host->runFrames(500);
    EXPECT_EQ(countJournal("sim/test/repeat", "once"), 1);
    host->runFrames(10);
    EXPECT_EQ(countJournal("sim/test/repeat", "once"), 11);
    keyEvent(6, 0, 0);
    const int fired = countJournal("sim/test/repeat", "once");
    host->runFrames(100);
    EXPECT_EQ(countJournal("sim/test/repeat", "once"), fired);
}

TEST_F(HeldCommandTest, AReloadEndsHeldKeysAndForgetsTheRepeatCommand) {
    defineKey(0, 5, hold, "sim/test/hold", kModeContinuous);
    defineKey(0, 6, repeat, "sim/test/repeat", kModeRepeat);
    keyEvent(5, 0, 1);
    keyEvent(6, 0, 1);
    // 600 ms is past the half-second delay, so the repeat is running before the reload.
    host->runFrames(600);
    ASSERT_EQ(countCommandHolds(repeat), 1);

    // The reload command takes effect on the frame after it is issued.
    host->commandOnce("QNT/Tovenal/Reload_Configuration");
    host->runFrame();
    EXPECT_EQ(countJournal("sim/test/hold", "end"), 1);
    EXPECT_EQ(heldCount("sim/test/hold"), 0);
    EXPECT_EQ(countCommandHolds(repeat), 0);
    const int fired = countJournal("sim/test/repeat", "once");
    host->runFrames(100);
    EXPECT_EQ(countJournal("sim/test/repeat", "once"), fired);

    // The release that follows finds nothing left to end.
    keyEvent(5, 0, 0);
    // The count stays at 1, so the reload's own end is the only one.
    EXPECT_EQ(countJournal("sim/test/hold", "end"), 1);
}

// One key of unit 0 held from two devices: two keypads of one unit id, or a keypad and the
// on-screen keypad showing its unit. The first press begins the command (or starts the repeat),
// the first release ends nothing, the last one ends it.
struct TwoDeviceCase {
    const char* name;
    // 1 is a second keypad with the same unit id; virtualKeypadSource(0) is the on-screen keypad
    // showing unit 0.
    int otherSource;
    int mode;
};

class OneKeyFromTwoDevicesTest : public HeldCommandTest,
                                 public ::testing::WithParamInterface<TwoDeviceCase> {};

TEST_P(OneKeyFromTwoDevicesTest, TheCommandEndsOnceAtTheLastRelease) {
    const TwoDeviceCase& c = GetParam();
    const bool repeating = c.mode == kModeRepeat;
    const char* name = repeating ? "sim/test/repeat" : "sim/test/hold";
    defineKey(0, 5, repeating ? repeat : hold, name, c.mode);
    keyEvent(5, 0, 1);
    keyEvent(5, 0, 1, c.otherSource);
    // A continuous key journals a begin and a repeat key journals a once, so their sum counts the
    // first firing of either mode.
    EXPECT_EQ(countJournal(name, "begin") + countJournal(name, "once"), 1) << "one begin";
    keyEvent(5, 0, 0);
    const int fired = countJournal(name, "once");
    host->runFrames(600);
    EXPECT_EQ(countJournal(name, "end"), 0);
    EXPECT_EQ(countCommandHolds(repeating ? repeat : hold), 1);
    if (repeating) {
        // 600 frames after the first release, the repeat keeps firing each frame while the other
        // device still holds it; the margin of 50 leaves room for frame timing.
        EXPECT_GT(countJournal(name, "once"), fired + 50) << "the other device holds the repeat";
    }
    keyEvent(5, 0, 0, c.otherSource);
    // Repeat keys fire only as once, so they never journal an end.
    EXPECT_EQ(countJournal(name, "end"), repeating ? 0 : 1);
    EXPECT_EQ(heldCount(name), 0);
    EXPECT_EQ(countCommandHolds(repeating ? repeat : hold), 0);
    const int last = countJournal(name, "once");
    host->runFrames(100);
    EXPECT_EQ(countJournal(name, "once"), last);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, OneKeyFromTwoDevicesTest,
    ::testing::Values(TwoDeviceCase{"TwoKeypadsContinuous", 1, kModeContinuous},
                      TwoDeviceCase{"OnScreenContinuous", virtualKeypadSource(0), kModeContinuous},
                      TwoDeviceCase{"TwoKeypadsRepeat", 1, kModeRepeat},
                      TwoDeviceCase{"OnScreenRepeat", virtualKeypadSource(0), kModeRepeat}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeldCommandTest, AKeyThatReloadsRunsItsWholeSetBeforeTheReloadFreesIt) {
    XPLMCommandRef reload = XPLMFindCommand("QNT/Tovenal/Reload_Configuration");
    // The reload comes first in the key's set, yet the hold command after it still runs once
    // before the reload replaces the configuration.
    defineKey(0, 5, reload, "QNT/Tovenal/Reload_Configuration", kModeSingle);
    defineKey(0, 5, hold, "sim/test/hold", kModeSingle);
    markConfiguration();
    keyEvent(5, 0, 1);
    EXPECT_EQ(countJournal("sim/test/hold", "once"), 1);
    EXPECT_TRUE(configurationReloaded()) << "the same frame reloads once the key is done";
    keyEvent(5, 0, 0);
}

TEST_F(HeldCommandTest, DisableEndsHeldKeysAndStartedPresses) {
    defineKey(0, 5, hold, "sim/test/hold", kModeContinuous);
    keyEvent(5, 0, 1);
    item.commandSet.commands.push_back(KeyCommand{repeat, "sim/test/repeat", kModeContinuous});
    // The press holds its own copy of the item, so changes to item after this line do not reach
    // it.
    press.item = std::make_unique<ConditionalCommandItem>(item);
    // The press is dated now, so the next frame, still under any long-press delay, is when its
    // press phase begins.
    press.pressTime = host->elapsedMilliseconds();
    addPendingPress(&press);
    host->runFrame();
    ASSERT_EQ(countJournal("sim/test/repeat", "begin"), 1);

    host->disablePlugin(pluginId);
    EXPECT_EQ(countJournal("sim/test/hold", "end"), 1);
    EXPECT_EQ(countJournal("sim/test/repeat", "end"), 1);
    EXPECT_EQ(countPendingPresses(), 0u);
}

TEST_F(HeldCommandTest, AReloadFinishesStartedPressesAndEmptiesTheList) {
    item.commandSet.commands.push_back(KeyCommand{hold, "sim/test/hold", kModeContinuous});
    press.item = std::make_unique<ConditionalCommandItem>(item);
    press.pressTime = host->elapsedMilliseconds();
    addPendingPress(&press);
    // The second add of the same address is ignored.
    addPendingPress(&press);
    EXPECT_EQ(countPendingPresses(), 1u) << "a record is listed once";
    host->runFrame();
    ASSERT_EQ(countJournal("sim/test/hold", "begin"), 1);

    host->commandOnce("QNT/Tovenal/Reload_Configuration");
    host->runFrame();
    EXPECT_EQ(countJournal("sim/test/hold", "end"), 1);
    EXPECT_EQ(countPendingPresses(), 0u);
    // The reload ends the begun command and drops the record without moving it to another state.
    EXPECT_EQ(press.state, PendingPress::kPressed);
}

TEST_F(HeldCommandTest, ALongPressRunsItsOwnSetAfterTheDelayAndReleasesOnTheNextFrame) {
    GlobalSettings().longPressDelay = 250;
    item.commandSet.commands.push_back(KeyCommand{hold, "sim/test/hold", kModeSingle});
    item.longPressCommandSet.commands.push_back(KeyCommand{repeat, "sim/test/repeat", kModeContinuous});
    item.hasLongPress = true;
    press.item = std::make_unique<ConditionalCommandItem>(item);
    press.pressTime = host->elapsedMilliseconds();
    addPendingPress(&press);
    // 250 frames reach the 250 ms delay but do not pass it; two more frames start the long-press
    // set.
    host->runFrames(250);
    EXPECT_EQ(countJournal("sim/test/repeat", "begin"), 0);
    host->runFrames(2);
    EXPECT_EQ(countJournal("sim/test/repeat", "begin"), 1);
    host->runFrames(350);
    press.state = PendingPress::kReleased;
    host->runFrame();
    EXPECT_EQ(countJournal("sim/test/repeat", "end"), 1);
    // Once the long-press set has run, the short set's single command never fires.
    EXPECT_EQ(countJournal("sim/test/hold", "once"), 0);
    EXPECT_EQ(countPendingPresses(), 0u);
}

TEST_F(HeldCommandTest, ARepeatPressFiresAtThePressAndEveryHalfSecond) {
    item.commandSet.commands.push_back(KeyCommand{repeat, "sim/test/repeat", kModeRepeat});
    press.item = std::make_unique<ConditionalCommandItem>(item);
    press.pressTime = host->elapsedMilliseconds();
    addPendingPress(&press);
    // 1200 ms covers firings at 0, 500 and 1000 ms, three in all.
    host->runFrames(1200);
    press.state = PendingPress::kReleased;
    host->runFrame();
    EXPECT_EQ(countJournal("sim/test/repeat", "once"), 3);
}

TEST_F(HeldCommandTest, ATapRunsThePressPhaseAfterTheReleaseAndTheReleasePhaseAfterThat) {
    GlobalSettings().longPressDelay = 250;
    item.commandSet.commands.push_back(KeyCommand{hold, "sim/test/hold", kModeContinuous});
    item.longPressCommandSet.commands.push_back(KeyCommand{repeat, "sim/test/repeat", kModeSingle});
    item.hasLongPress = true;
    press.item = std::make_unique<ConditionalCommandItem>(item);
    press.pressTime = host->elapsedMilliseconds();
    addPendingPress(&press);
    host->runFrames(100);
    // Releasing at 100 ms, before the 250 ms delay, makes a tap: the short set begins on the next
    // frame and ends on the frame after, and the long-press set never runs.
    press.state = PendingPress::kReleasedEarly;
    host->runFrame();
    EXPECT_EQ(countJournal("sim/test/hold", "begin"), 1);
    EXPECT_EQ(countJournal("sim/test/hold", "end"), 0);
    host->runFrame();
    EXPECT_EQ(countJournal("sim/test/hold", "end"), 1);
    EXPECT_EQ(countJournal("sim/test/repeat", "once"), 0);
    EXPECT_EQ(countPendingPresses(), 0u);
}

// The image files' textures belong to the configuration manager, which goes at disable.
TEST_F(PluginFixture, DisableDeletesTheTexturesOfTheImageFiles) {
    std::string error;
    ASSERT_TRUE(host->enableDrawing(error)) << error;
    std::filesystem::create_directories(pluginFolder() + "images");
    std::filesystem::copy_file(std::string(TOVENAL_SOURCE_DIR) + "/SD-Tovenal/sdPlugin/SDPlusIcon.png",
                               pluginFolder() + "images/icon.png");
    // The image is copied before any frame runs, so the first load finds it; the map is keyed by
    // the path under the images folder.
    host->runFrames(2);
    const auto& files = KeyPadConfigurationManager::getInstance()->imageFilesByPath;
    ASSERT_EQ(files.count("icon.png"), 1u);
    const auto texture = static_cast<GLuint>(files.at("icon.png")->textureId);
    // glIsTexture needs the GL context that enableDrawing set up.
    ASSERT_EQ(glIsTexture(texture), GL_TRUE);
    host->disablePlugin(pluginId);
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
}

} // namespace
