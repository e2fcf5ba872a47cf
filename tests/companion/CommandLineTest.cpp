/*
 * Runs the built companion program as a child process in a temporary folder and checks how it ends
 * on bad command lines. It must exit with 1, and log.txt must hold a start and a shutdown line of
 * the last run only. Stale image and layout files must be cleared, and a line must go to standard
 * error when its folder is gone. runCompanion copies the program into the folder, starts it there
 * with both kQuickLink settings as "0", and waits up to 20 seconds.
 */
#include "platform/sdapp/ChildProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {
const std::vector<std::pair<std::string, std::string>> kQuickLink = {{"TOVENAL_SD_PORT", "0"},
                                                                     {"TOVENAL_SD_START_DELAY_MS", "0"}};

int runCompanion(const TempFolder& folder, const std::vector<std::string>& arguments) {
    ChildProcess companion(copyProgramInto(SD_TOVENAL_PROGRAM, folder.path()), arguments,
                           folder.path().string(), kQuickLink);
    // An empty result means the child did not end in time; it counts as -1, so the caller's
    // comparison fails too.
    const auto exitCode = companion.waitForExit(20s);
    EXPECT_TRUE(exitCode) << "SD-Tovenal did not end";
    return exitCode.value_or(-1);
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    // Each search restarts one past the last hit, so overlapping occurrences are counted too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}
} // namespace

TEST(CompanionCommandLine, EachWrongCommandLineEndsWithOneAndALog) {
    // Each list breaks one rule: an option without value, an extra option, port 0, or an empty
    // plugin id, event or info.
    const std::vector<std::vector<std::string>> bad = {
        {"-port", "1", "-pluginUUID", "u", "-registerEvent"},
        {"-port", "1", "-pluginUUID", "u", "-registerEvent", "r", "-info", "{}", "-x", "y"},
        {"-port", "0", "-pluginUUID", "u", "-registerEvent", "r", "-info", "{}"},
        {"-port", "1", "-pluginUUID", "", "-registerEvent", "r", "-info", "{}"},
        {"-port", "1", "-pluginUUID", "u", "-registerEvent", "", "-info", "{}"},
        {"-port", "1", "-pluginUUID", "u", "-registerEvent", "r", "-info", ""},
    };
    for (const auto& arguments : bad) {
        TempFolder folder;
        EXPECT_EQ(runCompanion(folder, arguments), 1) << ::testing::PrintToString(arguments);
        const std::string log = readWholeFile(folder.file("log.txt"));
        EXPECT_NE(log.find("Starting Tovenal Stream Deck Plugin 1.6.1"), std::string::npos);
        EXPECT_NE(log.find("Shutting Down Tovenal Stream Deck Plugin"), std::string::npos);
    }
}

TEST(CompanionCommandLine, EachRunCleansTheFoldersAndRewritesTheLog) {
    TempFolder folder;
    fs::create_directories(folder.path() / "images" / "sub");
    fs::create_directories(folder.path() / "layouts");
    // A run removes this top-level image, keeps the file in a subfolder, and empties layouts.
    writeTextFile(folder.file("images/3.png"), "left by a crash");
    writeTextFile(folder.file("images/sub/keep.png"), "not ours to remove");
    writeTextFile(folder.file("layouts/0123456789abcdef0123456789abcdef.json"), "{}");
    const std::vector<std::string> sevenEntries = {"-port", "1", "-pluginUUID", "u", "-registerEvent", "r"};

    // Six entries with -info missing, so both runs end with 1; the second log must show one start
    // and one shutdown line only.
    EXPECT_EQ(runCompanion(folder, sevenEntries), 1);
    EXPECT_EQ(runCompanion(folder, sevenEntries), 1);
    const std::string second = readWholeFile(folder.file("log.txt"));

    EXPECT_FALSE(fs::exists(folder.path() / "images" / "3.png"));
    EXPECT_TRUE(fs::exists(folder.path() / "images" / "sub" / "keep.png"));
    EXPECT_TRUE(fs::is_empty(folder.path() / "layouts"));
    EXPECT_EQ(occurrences(second, "Starting Tovenal Stream Deck Plugin"), 1u) << "the log holds only the last run";
    EXPECT_EQ(occurrences(second, "Shutting Down Tovenal Stream Deck Plugin"), 1u);
}

// A companion whose folder is gone cannot have log.txt: its one line goes to standard error, a
// file or a pipe as a host hands it. It runs from a descriptor opened before the folder was removed.
TEST(CompanionCommandLine, WithoutItsFolderItSaysWhyOnStandardError) {
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "pipe" : "file");
        TempFolder folder;
        const fs::path plugin = folder.path() / "plugin";
        const std::string program = copyProgramInto(SD_TOVENAL_PROGRAM, plugin);
        // The script opens the program on descriptor 3, removes the plugin folder, then runs the
        // program from /proc/self/fd/3, so it starts with its folder already gone.
        writeTextFile(folder.file("start.sh"), "exec 3<\"$1\" && rm -rf \"$2\" && exec /proc/self/fd/3\n");
        const std::string run = "sh '" + folder.file("start.sh") + "' '" + program + "' '" + plugin.string() +
                                "'; echo $? >'" + folder.file("status.txt") + "'";
        // Redirections apply left to right, so 2>&1 >/dev/null sends standard error into the pipe
        // and drops standard output.
        const std::string command =
            pipe ? "{ " + run + "; } 2>&1 >/dev/null | cat >'" + folder.file("err.txt") + "'"
                 : "{ " + run + "; } 2>'" + folder.file("err.txt") + "'";
        // std::system gives 0 because the last command, the echo or cat, succeeds; the program's
        // own exit code is read from status.txt.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(readWholeFile(folder.file("status.txt")), "1\n");
        const std::string error = readWholeFile(folder.file("err.txt"));
        EXPECT_EQ(occurrences(error, "[ERROR] SD-Tovenal: cannot enter the program's folder " +
                                         plugin.string() + "/: No such file or directory\n"),
                  1u)
            << error;
    }
}
