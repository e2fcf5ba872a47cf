#include "platform/os/Clipboard.h"
#include "tests/TemporaryFolder.h"
#include "tests/TestXServer.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

class ClipboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        os::setClipboardFailing(false);
        ASSERT_TRUE(os::writeClipboardText(""));
    }
    void TearDown() override { os::setClipboardFailing(false); }

    // Without a display the clipboard is the process's own.
    DisplayScope noDisplay{""};
};

TEST_F(ClipboardTest, ReadsBackWhatWasWritten) {
    std::string text = "old";
    ASSERT_TRUE(os::readClipboardText(text));
    EXPECT_EQ(text, "");
    ASSERT_TRUE(os::writeClipboardText("sim/cockpit/radios/com1_freq_hz"));
    ASSERT_TRUE(os::readClipboardText(text));
    EXPECT_EQ(text, "sim/cockpit/radios/com1_freq_hz");
}

TEST_F(ClipboardTest, FailedOpenLeavesBothSidesAsTheyWere) {
    ASSERT_TRUE(os::writeClipboardText("kept"));
    os::setClipboardFailing(true);
    EXPECT_FALSE(os::writeClipboardText("lost"));
    std::string text = "caller's";
    EXPECT_FALSE(os::readClipboardText(text));
    EXPECT_EQ(text, "caller's");
    os::setClipboardFailing(false);
    ASSERT_TRUE(os::readClipboardText(text));
    EXPECT_EQ(text, "kept");
}

// The desktop's clipboard of an X server of the test's own, shared with xclip.
TEST(DesktopClipboardTest, TextsGoBothWaysWithOtherPrograms) {
    const TestXServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    const DisplayScope display(server.display());
    std::string text = "old";
    ASSERT_TRUE(os::readClipboardText(text));
    EXPECT_EQ(text, "") << "a clipboard nobody filled reads as empty";

    ASSERT_TRUE(otherProgramPutsOnClipboard("sim/cockpit2/radios/actuators/com1_frequency_hz_833"));
    ASSERT_TRUE(os::readClipboardText(text));
    EXPECT_EQ(text, "sim/cockpit2/radios/actuators/com1_frequency_hz_833");

    const std::string ours = "laminar/B738/autopilot/\xC3\xA9t\xC3\xA9\n2";
    ASSERT_TRUE(os::writeClipboardText(ours));
    ASSERT_TRUE(otherProgramReadsClipboard(text));
    EXPECT_EQ(text, ours);
    ASSERT_TRUE(os::readClipboardText(text));
    EXPECT_EQ(text, ours);
}

// The processes whose parent is this one, running or ended without being reaped.
int childProcesses() {
    int count = 0;
    DIR* proc = opendir("/proc");
    for (dirent* entry; proc != nullptr && (entry = readdir(proc)) != nullptr;) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
            continue;
        }
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + line.rfind(')') + 1, " %c %d", &state, &parent) == 2 &&
            parent == getpid()) {
            ++count;
        }
    }
    if (proc != nullptr) {
        closedir(proc);
    }
    return count;
}

// A clipboard program that never answers is given up on and reaped; the caller's text stays.
TEST(DesktopClipboardTest, AProgramThatHangsIsStoppedAndReaped) {
    const TemporaryFolder folder("tovenal-clipboard");
    const std::string tool = folder.file("xclip");
    std::ofstream(tool) << "#!/bin/sh\nexec sleep 600\n";
    ASSERT_EQ(chmod(tool.c_str(), 0755), 0);
    const std::string savedPath = std::getenv("PATH");
    setenv("PATH", (folder.path() + ":" + savedPath).c_str(), 1);
    const DisplayScope display(":7"); // the stand-in never looks at it
    std::string text = "caller's";
    EXPECT_FALSE(os::readClipboardText(text));
    EXPECT_EQ(text, "caller's");
    EXPECT_FALSE(os::writeClipboardText("lost"));
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(childProcesses(), 0) << "stopped and reaped";
}

// A menu drawn each frame asks whether there is text to paste: the desktop's clipboard program
// runs once for a burst of frames, and again at the next ask after the plugin copied something.
TEST(DesktopClipboardTest, AMenuDrawnEachFrameRunsTheClipboardProgramNowAndThen) {
    const TemporaryFolder folder("tovenal-clipboard");
    const std::string runs = folder.file("runs");
    std::ofstream(folder.file("xclip")) << "#!/bin/sh\necho \"$*\" >>'" << runs
                                        << "'\ncase \"$*\" in *-o*) printf sim/name ;; *) cat >/dev/null ;; esac\n";
    ASSERT_EQ(chmod(folder.file("xclip").c_str(), 0755), 0);
    const std::string savedPath = std::getenv("PATH");
    setenv("PATH", (folder.path() + ":" + savedPath).c_str(), 1);
    const DisplayScope display(":7"); // the stand-in never looks at it
    const auto runCount = [&runs] {
        std::ifstream in(runs);
        int count = 0;
        for (std::string line; std::getline(in, line);) {
            ++count;
        }
        return count;
    };
    os::setClipboardFailing(false);
    for (int frame = 0; frame < 200; ++frame) {
        ASSERT_TRUE(os::clipboardHoldsText());
    }
    EXPECT_EQ(runCount(), 1);
    ASSERT_TRUE(os::writeClipboardText("mine"));
    EXPECT_EQ(runCount(), 2);
    EXPECT_TRUE(os::clipboardHoldsText());
    EXPECT_EQ(runCount(), 3) << "asked again after a copy";
    setenv("PATH", savedPath.c_str(), 1);
}

} // namespace
