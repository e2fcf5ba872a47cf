/*
 * These tests exercise the plugin's frame loop in the simulated host, where one frame is one
 * millisecond. They cover the LED blink phase, the first load on the second frame, reload requests
 * folded into one load at the start of a frame, windows, child processes and formula results, and
 * a configured load delay during which only some work runs. SettingsFileFixture writes an aircraft
 * settings file in prepare, before the first frame reads it, and BlinkTest and LoadDelayTest fill
 * in its text. markConfiguration and configurationReloaded detect a reload by a mark that only a
 * fresh read removes.
 */
#include "PluginFixture.h"

#include "platform/os/Program.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/config/ConfigLoadCounter.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/core/FrameLoop.h"
#include "plugin/core/NumericWindow.h"
#include "plugin/core/PluginMenu.h"
#include "plugin/core/Speech.h"
#include "plugin/devices/KeyEventRing.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/model/PendingPress.h"
#include "plugin/ui/QntImWindow.h"

#include "XPLMDisplay.h"
#include "XPLMUtilities.h"

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>

namespace {

TEST(BlinkPeriodTest, FollowsTheBlinkFrequency) {
    // The period runs from 100 ms at frequency 0 to 1000 ms at 255, and 75 gives 364 ms.
    EXPECT_EQ(blinkPeriodMs(0), 100);
    EXPECT_EQ(blinkPeriodMs(75), 364);
    EXPECT_EQ(blinkPeriodMs(255), 1000);
}

// A configuration settings file beside the aircraft's keypad file, read on the first frame.
class SettingsFileFixture : public PluginFixture {
  protected:
    // The write happens in prepare, so the file exists before the first frame reads the settings.
    void prepare() override { writeFile(aircraftSettingsPath(), settingsText); }
    std::string settingsText;
};

struct BlinkCase {
    int frequency;
    // Each interval is one frame longer than blinkPeriodMs, because the phase flips on the first
    // frame past the period.
    int64_t toggleEveryMs;
};

class BlinkTest : public SettingsFileFixture, public ::testing::WithParamInterface<BlinkCase> {
  protected:
    void prepare() override {
        settingsText = "BLINK_FREQUENCY " + std::to_string(GetParam().frequency) + "\n";
        SettingsFileFixture::prepare();
    }
};

TEST_P(BlinkTest, PhaseTogglesOnceMoreThanThePeriodHasPassed) {
    std::vector<int64_t> toggles;
    double last = host->getDataRef("QNT/Tovenal/LedBlinkState");
    // Four toggles give three intervals to check. The 10-second cap ends the loop if the phase
    // never flips.
    while (toggles.size() < 4 && host->elapsedMilliseconds() < 10000) {
        host->runFrame();
        const double now = host->getDataRef("QNT/Tovenal/LedBlinkState");
        if (now != last) {
            toggles.push_back(host->elapsedMilliseconds());
            last = now;
        }
    }
    ASSERT_EQ(toggles.size(), 4u);
    for (size_t i = 1; i < toggles.size(); ++i) {
        EXPECT_EQ(toggles[i] - toggles[i - 1], GetParam().toggleEveryMs);
    }
}

// One frame is one millisecond: the phase flips on the first frame past the period.
INSTANTIATE_TEST_SUITE_P(Frequencies, BlinkTest,
                         ::testing::Values(BlinkCase{0, 101}, BlinkCase{75, 365}, BlinkCase{255, 1001}));

using FrameLoopTest = PluginFixture;

TEST_F(FrameLoopTest, WithoutLoadDelayTheFirstLoadRunsOnTheSecondFrame) {
    markConfiguration();
    host->runFrame();
    EXPECT_EQ(getReloadState(), kReloadWaiting);
    EXPECT_FALSE(configurationReloaded());
    host->runFrame();
    EXPECT_EQ(getReloadState(), kReloadIdle);
    EXPECT_TRUE(configurationReloaded());
}

TEST_F(FrameLoopTest, FirstFrameUsesTheAircraftsKeypadFileAndCreatesItsSettings) {
    host->runFrames(2);
    const KeyPadConfiguration& main = KeyPadConfigurationManager::getInstance()->getMainConfiguration();
    EXPECT_EQ(main.filePath, aircraftFolder() + "X-Keys_Demo.json");
    EXPECT_EQ(main.openedPath, main.filePath);
    EXPECT_EQ(getLastSettingsPath(), aircraftSettingsPath());
    // rfind with position 0 matches only at the start, so this checks that the created file begins
    // with the default brightness and blink lines.
    EXPECT_EQ(readFile(aircraftSettingsPath()).rfind("LED_BRIGHTNESS 255\nBLINK_FREQUENCY 75\n", 0), 0u);
    EXPECT_NE(readFile(pluginFolder() + "Tovenal.ini").find("AUTO_SAVE 1\n"), std::string::npos);
}

// However many times it is asked for before it runs, the reload reads the files once.
TEST_F(FrameLoopTest, ReloadCommandsBeforeAFrameMakeOneReloadThere) {
    host->runFrames(2);
    markConfiguration();
    const int loadsBefore = getConfigLoadCounter();
    for (int i = 0; i < 3; ++i) {
        host->commandOnce("QNT/Tovenal/Reload_Configuration");
    }
    EXPECT_FALSE(configurationReloaded());
    host->runFrame();
    EXPECT_TRUE(configurationReloaded());
    // One reload may read several files, so its cost is measured rather than assumed to be 1. The
    // later single reload must cost the same amount.
    const int loadsOfThree = getConfigLoadCounter() - loadsBefore;
    host->runFrame();
    EXPECT_EQ(getConfigLoadCounter() - loadsBefore, loadsOfThree) << "nothing left for the next frame";

    host->commandOnce("QNT/Tovenal/Reload_Configuration");
    host->runFrame();
    EXPECT_EQ(getConfigLoadCounter() - loadsBefore, 2 * loadsOfThree) << "as much as one reload";
}

// A plugin window that does something once while it builds its contents (as the finder's "Try"
// and a message box's "Ok" do) and notes whether the configurations were read again meanwhile.
class WindowActingWhileDrawn : public QntImWindow {
  public:
    explicit WindowActingWhileDrawn(std::function<void()> act)
        : QntImWindow(100, 700, 400, 500, xplm_WindowDecorationRoundRectangle), action(std::move(act)) {
        // The context is set up and the window shown in the constructor, so BuildContents runs
        // during the next frame's drawing.
        InitContext();
        SetShown(true);
    }
    bool acted = false;
    bool reloadedWhileDrawn = false;

  protected:
    void ConfigureContext() override {}
    void BuildContents() override {
        // The action runs on the first build only, so later frames cannot ask for the reload
        // again.
        if (acted) {
            return;
        }
        acted = true;
        action();
        // If key 0 still reads "marked", no reload ran during the action itself.
        reloadedWhileDrawn = getCurrentKey(0, 0, 0)->Name != "marked";
    }

  private:
    std::function<void()> action;
};

TEST_F(FrameLoopTest, AReloadAskedForWhileAWindowDrawsRunsAtTheStartOfTheNextFrame) {
    host->runFrames(2);
    // It is static so that the lambda with no captures given to setMessageBoxOpener can store the
    // callback.
    static MessageBoxCallback confirmReload = nullptr;
    setMessageBoxOpener([](const MessageBoxRequest& request) { confirmReload = request.callback; });
    // The menu item asks for a warning box, and the opener above records its Ok callback instead
    // of showing the box.
    runPluginMenuItem(kMenuReloadConfiguration);
    host->runFrame();
    ASSERT_NE(confirmReload, nullptr);
    const struct {
        const char* what;
        std::function<void()> ask;
    } cases[] = {
        {"the reload command tried from a window",
         [] { XPLMCommandOnce(XPLMFindCommand("QNT/Tovenal/Reload_Configuration")); }},
        {"Ok in the reload warning of the menu", [] { confirmReload(); }},
    };
    for (const auto& c : cases) {
        markConfiguration();
        auto* window = new WindowActingWhileDrawn(c.ask);
        host->runFrame();
        ASSERT_TRUE(window->acted) << c.what;
        EXPECT_FALSE(window->reloadedWhileDrawn) << c.what;
        // A reload asked for while drawing waits for the start of the next frame, so it has not
        // run yet and runs on the frame after.
        EXPECT_FALSE(configurationReloaded()) << c.what;
        host->runFrame();
        EXPECT_TRUE(configurationReloaded()) << c.what;
        // The window is handed back through RequestDelete, and the extra frame lets the deletion
        // happen before the next case.
        window->RequestDelete();
        host->runFrame();
    }
    // The opener is reset so later tests get the real message boxes.
    setMessageBoxOpener(nullptr);
}

TEST_F(FrameLoopTest, TheNumericWindowComesWithTheLoadShowsTypingAndKeepsItsPlaceAcrossReloads) {
    host->runFrames(2);
    ASSERT_NE(numericWindowId(), nullptr);
    host->commandOnce("QNT/Tovenal/Keypad_7");
    host->runFrame();
    // Typing a digit shows the numeric window.
    EXPECT_TRUE(host->window(numericWindowId())->visible);

    int left = 0, top = 0, right = 0, bottom = 0;
    XPLMGetWindowGeometry(numericWindowId(), &left, &top, &right, &bottom);
    // In window coordinates y grows upward, so this moves the window 40 pixels right and 30 pixels
    // down.
    XPLMSetWindowGeometry(numericWindowId(), left + 40, top - 30, right + 40, bottom - 30);
    host->commandOnce("QNT/Tovenal/Reload_Configuration");
    host->runFrame();
    // The reload stores the moved position in the global settings, and the window keeps that
    // place.
    EXPECT_EQ(GlobalSettings().windowLeft, left + 40);
    EXPECT_EQ(GlobalSettings().windowTop, top - 30);
    int leftAfter = 0, topAfter = 0;
    XPLMGetWindowGeometry(numericWindowId(), &leftAfter, &topAfter, &right, &bottom);
    EXPECT_EQ(leftAfter, left + 40);
    EXPECT_EQ(topAfter, top - 30);
}

TEST_F(FrameLoopTest, AProgramAKeyStartedIsReapedWithinASecondOfEnding) {
    host->runFrames(2);
    std::string error;
    // The process is started the way a key starts one, and "true" exits at once.
    const pid_t pid = os::startProgram({"true"}, error);
    ASSERT_GT(pid, 0) << error;
    siginfo_t info{};
    // WNOWAIT waits for the exit without reaping the process, so reaping is left to the plugin's
    // frames.
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0) << "it has ended";
    host->runSeconds(1.1);
    // kill with signal 0 fails with ESRCH only once the process has been reaped, so a zombie would
    // still answer.
    EXPECT_TRUE(kill(pid, 0) != 0 && errno == ESRCH) << "no zombie is left";
}

TEST_F(FrameLoopTest, EveryFramePublishesTheFormulaResultsOfTheLoadedConfiguration) {
    // The sample's first formula is "ALT / 100" over the selected altitude.
    host->runFrames(2);
    host->setDataRef("sim/cockpit2/autopilot/altitude_dial_ft", 12345.0);
    host->runFrame();
    // 12345 / 100 gives 123.45 as a float and 123 as an integer. At -500 the integer result is -5.
    EXPECT_FLOAT_EQ(static_cast<float>(host->getDataRef("QNT/Tovenal/FormulaFloat", 0)), 123.45f);
    EXPECT_EQ(host->getDataRef("QNT/Tovenal/FormulaInt", 0), 123.0);
    host->setDataRef("sim/cockpit2/autopilot/altitude_dial_ft", -500.0);
    host->runFrame();
    EXPECT_EQ(host->getDataRef("QNT/Tovenal/FormulaInt", 0), -5.0);
}

class LoadDelayTest : public SettingsFileFixture {
  protected:
    void prepare() override {
        // A 3-second delay before the first load, which is 3000 frames.
        settingsText = "LOAD_DELAY 3\n";
        SettingsFileFixture::prepare();
    }

    bool spoken(const std::string& text) const {
        for (const std::string& said : host->spokenTexts()) {
            if (said == text) {
                return true;
            }
        }
        return false;
    }

    // Outlive the plugin's disable, which releases listed presses.
    ConditionalCommandItem item;
    PendingPress press;
};

TEST_F(LoadDelayTest, HoldsDispatchPressesAndPendingSpeechWhileSpeechQueueAndBlinkRun) {
    XPLMCommandRef single = XPLMCreateCommand("sim/test/single", "test");
    item.commandSet.commands.push_back(KeyCommand{single, "sim/test/single", kModeSingle});
    // The pending press holds its own copy of the item, made from the fixture's member.
    press.item = std::make_unique<ConditionalCommandItem>(item);

    markConfiguration();
    host->runFrame();
    // After one frame the load is waiting out its delay.
    ASSERT_EQ(getReloadState(), kReloadWaiting);
    // The hidden editor follows dispatched key events: it tells when one was dispatched.
    KeyPadKeyEditWidget* editor = KeyPadKeyEditWidget::getInstance();
    ASSERT_TRUE(pushKeyEvent(0, 0, 5, 0, 1));
    press.pressTime = host->elapsedMilliseconds();
    addPendingPress(&press);
    setPendingSpeech(nullptr, "pending");
    queueSpeech("queued %d", 1);

    host->runFrame();
    // Queued speech is spoken during the delay, while pending speech and the dispatched command
    // are held.
    EXPECT_TRUE(spoken("queued 1"));
    host->runSeconds(2.9);
    EXPECT_EQ(editor->selectedKey(), 0) << "a key event was dispatched";
    EXPECT_FALSE(spoken("pending"));
    EXPECT_EQ(countJournal("sim/test/single", "once"), 0);
    EXPECT_FALSE(configurationReloaded());

    // The extra 0.2 seconds carries past the 3-second delay, so the load runs and the held work
    // follows it.
    host->runSeconds(0.2);
    EXPECT_TRUE(configurationReloaded());
    EXPECT_EQ(editor->selectedKey(), 0) << "the key event made during the delay ran after it";
    EXPECT_TRUE(spoken("pending"));
    // The reload dropped the press that never started; nothing of it ran.
    EXPECT_EQ(countPendingPresses(), 0u);
    EXPECT_EQ(countJournal("sim/test/single", "once"), 0);
}

TEST_F(LoadDelayTest, BlinkKeepsRunningDuringTheDelay) {
    host->runFrame();
    int toggles = 0;
    double last = host->getDataRef("QNT/Tovenal/LedBlinkState");
    while (getReloadState() == kReloadWaiting) {
        host->runFrame();
        const double now = host->getDataRef("QNT/Tovenal/LedBlinkState");
        toggles += now != last ? 1 : 0;
        last = now;
    }
    // With the default blink period, a toggle comes every 365 frames, so the 3000-frame delay
    // holds 3000 / 365 = 8 toggles under integer division.
    EXPECT_EQ(toggles, 3000 / 365);
}

TEST_F(LoadDelayTest, ASecondAircraftLoadRestartsTheDelay) {
    host->runSeconds(3.1);
    ASSERT_EQ(getReloadState(), kReloadIdle);
    markConfiguration();
    // A plane load starts a delayed reload. The second one, a second later, restarts the 3
    // seconds, so the reload comes 3 seconds after it: not at 2.9 seconds but by 3.1.
    host->planeLoaded();
    host->runSeconds(1.0);
    host->planeLoaded();
    host->runSeconds(2.9);
    EXPECT_FALSE(configurationReloaded());
    host->runSeconds(0.2);
    EXPECT_TRUE(configurationReloaded());
    markConfiguration();
    // Once it has run, the restarted delay leaves no second reload behind.
    host->runSeconds(5.0);
    EXPECT_FALSE(configurationReloaded());
}

} // namespace
