/*
 * Tests the plugin's logging and message boxes in the simulated X-Plane. Each line gets the
 * "Tovenal: " prefix and is cut to fit its limits. Capture keeps only "[WARNING]" and "[ERROR]"
 * lines for the log window, queued boxes open on a later frame through a replaceable opener, and a
 * file's problem lines are capped with a count of the rest. TearDown turns capture off, closes the
 * log window and clears both openers, so no test sees another's settings.
 */
#include "tests/core/PluginFixture.h"

#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/ProblemLines.h"

#include <imgui.h>

#include <cstdio>
#include <thread>

namespace {

class LoggingTest : public PluginFixture {
  protected:
    void TearDown() override {
        setLogCapture(0);
        setLogWindowOpen(false);
        setLogWindowOpener(nullptr);
        setMessageBoxOpener(nullptr);
        PluginFixture::TearDown();
    }
};

TEST_F(LoggingTest, OneLineWithThePluginNamePrefix) {
    host->clearLog();
    logMessage("abc %d", 5);
    EXPECT_EQ(host->logText(), "Tovenal: abc 5\n");
}

// logText takes its text as data, so "%s" and "%n" are written as they are and no arguments are
// read.
TEST_F(LoggingTest, TextsAreNeverReadAsFormats) {
    host->clearLog();
    logText("100% %s %n");
    EXPECT_EQ(host->logText(), "Tovenal: 100% %s %n\n");
}

TEST_F(LoggingTest, APercentInTheLogNameIsNoDirective) {
    // The name is put back before the check, so a failing check still leaves the usual prefix for
    // the other tests.
    setLogName("To%sv");
    host->clearLog();
    logMessage("x");
    setLogName("Tovenal");
    EXPECT_EQ(host->logText(), "To%sv: x\n");
}

TEST_F(LoggingTest, AnOverlongFormatIsCutBeforeAnUnfinishedDirective) {
    // Prefix "Tovenal: " (9) + format + "\n" + terminator must fit 2000 bytes: 1989 bytes of format.
    const std::string format = std::string(1986, 'a') + "%-5d";
    host->clearLog();
    logMessage(format.c_str(), 42);
    // The format is 1990 bytes and only 1989 fit, so the cut falls inside "%-5d". The whole
    // unfinished directive is dropped, and 42 never appears.
    EXPECT_EQ(host->logText(), "Tovenal: " + std::string(1986, 'a') + "\n");

    // 1988 "a"s plus the two bytes of é make 1990. Only 1989 fit, so the cut would split é, and
    // both of its bytes are dropped instead.
    const std::string utf8 = std::string(1988, 'a') + "\xC3\xA9";
    host->clearLog();
    // The text is the format on purpose: the cut is the formatter's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    logMessage(utf8.c_str());
#pragma GCC diagnostic pop
    EXPECT_EQ(host->logText(), "Tovenal: " + std::string(1988, 'a') + "\n");
}

TEST_F(LoggingTest, AnOverlongOutputIsCutAndKeepsItsNewline) {
    // 5000 bytes is more than the 2000 a format may take, yet logText keeps this line whole.
    const std::string medium(5000, 'y');
    host->clearLog();
    logText(medium);
    EXPECT_EQ(host->logText(), "Tovenal: " + medium + "\n") << "a long line that fits is whole";

    const std::string text(1200000, 'z');
    host->clearLog();
    logText(text);
    const std::string logged = host->logText();
    // The 1,200,000 bytes are cut so that the logged line, prefix and newline included, is 999,999
    // bytes, with the newline still at its end.
    EXPECT_EQ(logged.size(), 999999u);
    EXPECT_EQ(logged.back(), '\n');
    EXPECT_EQ(logged.rfind("Tovenal: zzz", 0), 0u);
}

struct CaptureCase {
    const char* text;
    int mode;
    bool captured;
};

class CaptureTest : public LoggingTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(CaptureTest, OnlyErrorAndWarningLinesWhileCaptureIsOn) {
    // Capture is turned on first and then set to the case's mode, so mode 0 switches an active
    // capture off rather than merely staying off.
    setLogCapture(1);
    setLogCapture(GetParam().mode);
    logText(GetParam().text);
    const std::vector<std::string> lines = getCapturedLogLines();
    if (GetParam().captured) {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], std::string("Tovenal: ") + GetParam().text + "\n");
    } else {
        EXPECT_TRUE(lines.empty());
    }
}

// Only the upper-case bracketed markers count, anywhere in the line. With mode 0, nothing is
// captured.
INSTANTIATE_TEST_SUITE_P(Lines, CaptureTest,
                         ::testing::Values(CaptureCase{"[WARNING] Missing Negate Property", 1, true},
                                           CaptureCase{"a key [ERROR] inside", 1, true},
                                           CaptureCase{"[WARNING] Missing Negate Property", 0, false},
                                           CaptureCase{"warning: lower case only", 1, false},
                                           CaptureCase{"[error] lower case", 1, false},
                                           CaptureCase{"Loaded the configuration", 1, false}));

// Turning capture off and on again with the log window closed empties it, so "first" is gone. With
// the window open, setting it on again keeps "second", and two lines remain.
TEST_F(LoggingTest, CaptureStartsEmptyUnlessTheLogWindowIsOpen) {
    setLogCapture(1);
    logText("[ERROR] first");
    setLogCapture(0);
    setLogCapture(1);
    EXPECT_TRUE(getCapturedLogLines().empty());
    logText("[ERROR] second");
    setLogWindowOpen(true);
    setLogCapture(1);
    logText("[ERROR] third");
    ASSERT_EQ(getCapturedLogLines().size(), 2u);
    EXPECT_EQ(getCapturedLogLines()[0], "Tovenal: [ERROR] second\n");
}

// showCapturedLog calls the opener only when lines were captured and the log window is closed. The
// first call has no lines, and the second finds the window open.
TEST_F(LoggingTest, CapturedLogOpensOnlyWithLinesAndNoWindowOpen) {
    std::vector<std::string> opened;
    setLogWindowOpener([&](const std::string& title) { opened.push_back(title); });
    setLogCapture(1);
    showCapturedLog("Error(s) in the Tovenal configuration files");
    EXPECT_TRUE(opened.empty());
    logText("[ERROR] Tovenal Configuration: x does not exist");
    setLogWindowOpen(true);
    showCapturedLog("Error(s) in the Tovenal configuration files");
    EXPECT_TRUE(opened.empty());
    setLogWindowOpen(false);
    showCapturedLog("Error(s) in the Tovenal configuration files");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "Error(s) in the Tovenal configuration files");
}

// A plain function with a counter lets the test tell that the callback handed to the opener is the
// one that was queued.
int okCalls = 0;
void countOk() {
    ++okCalls;
}

// showMessageBox fills "%s" with "50%s off", and the result is shown as is, without its own "%s"
// being read again. All three boxes wait for the frame, and a second frame opens none of them
// again.
TEST_F(LoggingTest, QueuedBoxesAllOpenOnTheNextFrameVerbatim) {
    std::vector<MessageBoxRequest> opened;
    setMessageBoxOpener([&](const MessageBoxRequest& box) { opened.push_back(box); });
    queueMessageBox("Warning", "first");
    showMessageBox("Error", "Unable to find the expressive command: %s", "50%s off");
    queueMessageBoxWithCallback("Question", "Reload?", countOk);
    EXPECT_TRUE(opened.empty());
    host->runFrame();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].title, "Warning");
    EXPECT_EQ(opened[0].text, "first");
    EXPECT_FALSE(opened[0].callback);
    EXPECT_EQ(opened[1].text, "Unable to find the expressive command: 50%s off");
    ASSERT_TRUE(opened[2].callback);
    const int okCallsBefore = okCalls;
    opened[2].callback();
    EXPECT_EQ(okCalls, okCallsBefore + 1) << "the Ok that was asked for";
    host->runFrame();
    EXPECT_EQ(opened.size(), 3u);
}

// destroyMessageBoxQueue removes the flight loop and the pending box. A later queueMessageBox sets
// one up again, so "shown" opens on the next frame.
TEST_F(LoggingTest, DestroyingTheQueueDropsPendingBoxesAndALaterBoxStartsAgain) {
    std::vector<MessageBoxRequest> opened;
    setMessageBoxOpener([&](const MessageBoxRequest& box) { opened.push_back(box); });
    queueMessageBox("Warning", "dropped");
    ASSERT_TRUE(hasMessageBoxFlightLoop());
    destroyMessageBoxQueue();
    EXPECT_FALSE(hasMessageBoxFlightLoop());
    host->runFrames(2);
    EXPECT_TRUE(opened.empty());
    queueMessageBox("Warning", "shown");
    host->runFrame();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].text, "shown");
}

// The disable and the stop drop the boxes still queued: what each notice told reaches the log in
// one line; a question goes unanswered, and nothing it asked about was done.
TEST_F(LoggingTest, ANoticeDroppedUnshownIsLoggedInOneLine) {
    // The opener does nothing, so the boxes are dropped unshown. Line feeds become single spaces
    // and the trailing one goes, so "a.json\n\nhad" logs as "a.json had". "Warning" gives
    // [WARNING] and "Error Saving Configuration" gives [ERROR]; the question with a callback logs
    // nothing.
    setMessageBoxOpener([](const MessageBoxRequest&) {});
    queueMessageBox("Warning", "The file a.json\n\nhad unsaved data.\n");
    queueMessageBox("Error Saving Configuration", "Unable to write\nb.json");
    queueMessageBoxWithCallback("Warning", "Replace it?", [] {});
    host->clearLog();
    destroyMessageBoxQueue();
    EXPECT_EQ(host->logText(), "Tovenal: [WARNING] The file a.json had unsaved data.\n"
                               "Tovenal: [ERROR] Unable to write b.json\n");
}

TEST_F(LoggingTest, ABoxFromAnotherThreadIsOpenedByTheMainThread) {
    // The queue is destroyed first, so no flight loop exists. A box queued on another thread must
    // not create one, yet the frames still bring it to the opener on the test's thread.
    destroyMessageBoxQueue();
    std::vector<std::thread::id> openers;
    setMessageBoxOpener([&](const MessageBoxRequest&) { openers.push_back(std::this_thread::get_id()); });
    std::thread device([] { queueMessageBox("Warning", "from a device thread"); });
    device.join();
    EXPECT_FALSE(hasMessageBoxFlightLoop()) << "only the main thread creates flight loops";
    host->runFrames(2);
    ASSERT_EQ(openers.size(), 1u);
    EXPECT_EQ(openers[0], std::this_thread::get_id());
}

// Disabling the plugin through the host removes both the flight loop and every pending box.
TEST_F(LoggingTest, DisableDestroysTheQueue) {
    queueMessageBox("Warning", "pending");
    host->disablePlugin(pluginId);
    EXPECT_FALSE(hasMessageBoxFlightLoop());
    EXPECT_FALSE(hasPendingMessageBoxes());
}

// A file's problem lines: a screenful, then one line with the count of the rest, an "[ERROR] "
// line when an error was among them; the log window's list holds the same.
TEST_F(LoggingTest, AFileShowsAScreenfulOfProblemLinesAndCountsTheRest) {
    // The cases show 20 shown lines: 21 lines leave 1 over, 55 leave 35 and 100 leave 80. The
    // summary is [ERROR] when any error was logged, even one past the shown lines.
    const struct {
        int warnings;
        int errors; // logged after the warnings
        const char* summary;
    } cases[] = {
        {0, 0, nullptr},
        {20, 0, nullptr},
        {21, 0, "Tovenal: [WARNING] 1 more problem line in f.ini not shown"},
        {15, 40, "Tovenal: [ERROR] 35 more problem lines in f.ini not shown"},
        {100, 0, "Tovenal: [WARNING] 80 more problem lines in f.ini not shown"},
    };
    for (const auto& c : cases) {
        setLogCapture(1);
        host->clearLog();
        {
            ProblemLines problems("f.ini");
            for (int i = 0; i < c.warnings + c.errors; ++i) {
                problems.log("%s line %d of %s", i < c.warnings ? "[WARNING]" : "[ERROR]", i, "f.ini");
            }
        }
        const std::vector<std::string> lines = host->logLines();
        const std::size_t shown = std::min<std::size_t>(c.warnings + c.errors, ProblemLines::kShownLines);
        ASSERT_EQ(lines.size(), shown + (c.summary != nullptr ? 1 : 0)) << c.warnings << " " << c.errors;
        if (shown > 0) {
            EXPECT_EQ(
                lines[shown - 1],
                "Tovenal: " +
                    std::string(shown > static_cast<std::size_t>(c.warnings) ? "[ERROR]" : "[WARNING]") +
                    " line " + std::to_string(shown - 1) + " of f.ini");
        }
        if (c.summary != nullptr) {
            EXPECT_EQ(lines.back(), c.summary);
        }
        // Capture holds exactly the lines the log got, the summary included.
        EXPECT_EQ(getCapturedLogLines().size(), lines.size());
        setLogCapture(0);
    }
}

// ImGui's own checks stay on in the library the plugin links: one that fails still ends the
// process, but X-Plane's log says why first.
using LoggingDeathTest = LoggingTest;

// The death test runs in a child process. The listener prints each log line to stderr, and
// clearing the ImGui context makes GetIO fail its check. The pattern needs the [ERROR] line naming
// that check before the process ends.
TEST_F(LoggingDeathTest, ALibrarysFailedCheckIsLoggedBeforeTheAbort) {
    EXPECT_DEATH(
        {
            host->setLogListener([](const std::string& line) { std::fprintf(stderr, "log: %s\n", line.c_str()); });
            ImGui::SetCurrentContext(nullptr);
            ImGui::GetIO();
        },
        "log: Tovenal: \\[ERROR\\] A check failed in .*imgui.*No current context.* X-Plane stops here");
}

} // namespace
