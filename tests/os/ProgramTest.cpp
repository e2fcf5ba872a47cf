/*
 * Checks the launcher: splitCommandLine turns a line into arguments, and startProgram runs an
 * argument vector without a shell, returning the child's pid, or -1 and a message in error. Ended
 * children stay zombies until a later startProgram or reapFinishedPrograms waits for them, and no
 * open descriptor reaches the child. Each ProgramTest gets its own temporary folder, removed
 * afterwards.
 */
#include "platform/os/Program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

TEST(SplitCommandLineTest, SplitsAtBlanksAndGroupsQuotes) {
    struct Case {
        std::string line;
        Arguments arguments;
    };
    // A quote joins text into the current argument instead of ending it, so a"b c"d is one
    // argument; "" is an empty argument, shell characters stay literal, and an unclosed quote runs
    // to the end of the line.
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"prog", {"prog"}},
        {"  prog  a\tb  ", {"prog", "a", "b"}},
        {"\"/opt/My Tools/prog\" \"two words\" x", {"/opt/My Tools/prog", "two words", "x"}},
        {"prog \"\" end", {"prog", "", "end"}},
        {"prog a\"b c\"d", {"prog", "ab cd"}},
        {"prog $HOME;rm *|x", {"prog", "$HOME;rm", "*|x"}},
        {"prog \"unclosed arg", {"prog", "unclosed arg"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(os::splitCommandLine(c.line), c.arguments) << c.line;
    }
}

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/tovenal-os-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    static bool waitUntil(const std::function<bool()>& condition) {
        // Polls every 10 ms, 6000 times or about a minute, since the child's effects appear only
        // some time after the start returns.
        for (int i = 0; i < 6000; ++i) {
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    static bool fileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

    // A reaped child is gone; a zombie still answers kill(pid, 0).
    static bool isReaped(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

    // Ended but not yet waited for: state "Z" after the name in /proc/<pid>/stat.
    static bool isZombie(pid_t pid) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
        const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The name in parentheses may itself hold blanks or parentheses, so the state is read
        // after the last ") ".
        const size_t nameEnd = stat.rfind(") ");
        return nameEnd != std::string::npos && stat.compare(nameEnd + 2, 1, "Z") == 0;
    }

    std::string folder;
};

TEST_F(ProgramTest, ArgumentsReachTheProgramUntouchedByAnyShell) {
    // Under a shell, the blanks, ;, $, * and | would split this name or run touch injected; here
    // it is one argument and becomes exactly one file.
    const std::string name = folder + "/a b;touch injected $HOME *|\"x\"";
    std::string error;
    const pid_t pid = os::startProgram({"touch", name}, error);
    ASSERT_GT(pid, 0) << error;
    ASSERT_TRUE(waitUntil([&] { return fileExists(name); }));
    EXPECT_FALSE(fileExists("injected"));
}

TEST_F(ProgramTest, MissingProgramIsAnErrorNotAChild) {
    std::string error;
    // A missing program, an empty vector and an empty name each return -1 with a message; the
    // first message names the path.
    EXPECT_EQ(os::startProgram({"/nonexistent/tovenal-no-such-program"}, error), -1);
    EXPECT_NE(error.find("/nonexistent/tovenal-no-such-program"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(os::startProgram({}, error), -1);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(os::startProgram({""}, error), -1);
    EXPECT_FALSE(error.empty());
}

TEST_F(ProgramTest, EndedChildrenAreReapedAtTheNextStart) {
    std::string error;
    const pid_t first = os::startProgram({"true"}, error);
    ASSERT_GT(first, 0) << error;
    // Until someone waits for it, an ended child stays a zombie.
    ASSERT_TRUE(waitUntil([&] { return isZombie(first); }));
    // This start waits for the first child, so it is gone at once; the second has no later start
    // and needs reapFinishedPrograms.
    const pid_t second = os::startProgram({"true"}, error);
    ASSERT_GT(second, 0) << error;
    EXPECT_TRUE(isReaped(first)) << "the start before this one reaped it";
    ASSERT_TRUE(waitUntil([&] { return isZombie(second); }));
    os::reapFinishedPrograms();
    EXPECT_TRUE(isReaped(second));
}

TEST_F(ProgramTest, ChildGetsNoneOfOurFileDescriptors) {
    // Deliberately without O_CLOEXEC, and high enough that the child's own files cannot reuse it.
    const int opened = open("/dev/null", O_RDONLY);
    ASSERT_GE(opened, 0);
    // F_DUPFD takes the lowest free number from 100 up and leaves close-on-exec off, so only
    // startProgram can keep it from the child.
    const int inheritable = fcntl(opened, F_DUPFD, 100);
    close(opened);
    ASSERT_GE(inheritable, 100);
    const std::string listing = folder + "/fds";
    std::string error;
    // The test itself uses a shell to record what the child sees.
    const pid_t pid = os::startProgram(
        {"sh", "-c", "ls /proc/self/fd > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"", listing}, error);
    ASSERT_GT(pid, 0) << error;
    // The listing is renamed into place once written, so the wait never reads half a file.
    ASSERT_TRUE(waitUntil([&] { return fileExists(listing); }));
    close(inheritable);
    std::ifstream file(listing);
    std::vector<int> descriptors;
    int fd;
    while (file >> fd) {
        descriptors.push_back(fd);
    }
    ASSERT_FALSE(descriptors.empty());
    for (const int descriptor : descriptors) {
        EXPECT_NE(descriptor, inheritable);
    }
}

} // namespace
