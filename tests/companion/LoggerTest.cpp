#include "SD-Tovenal/Logger.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        result.push_back(line);
    }
    return result;
}

class LoggerTest : public ::testing::Test {
  protected:
    TempFolder folder;
    WorkingFolder inside{folder.path()};
    void TearDown() override { Logger::stop(); }
};
} // namespace

TEST_F(LoggerTest, WritesTimeStampedLinesAndStartsAfreshEachRun) {
    Logger::start();
    Logger::sLogMsg("first %d", 1);
    Logger::stop();
    Logger::start();
    Logger::sLogMsg("Starting %s", "run two");
    Logger::sLogMsg("Unexpected Error:\n\n%s", "boom");
    const auto written = lines(readWholeFile("log.txt"));
    ASSERT_EQ(written.size(), 4u);
    EXPECT_TRUE(
        std::regex_match(written[0], std::regex(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d Starting run two)")))
        << written[0];
    EXPECT_TRUE(
        std::regex_match(written[1], std::regex(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d Unexpected Error:)")));
    EXPECT_EQ(written[2], "");
    EXPECT_EQ(written[3], "boom");
}

TEST_F(LoggerTest, OutsideTextIsWrittenLiterally) {
    Logger::start();
    Logger::sLogMsg("Invalid JSON format. Data was:\n\n%s", "{\"Title\":\"100%s %n %d\"}");
    EXPECT_NE(readWholeFile("log.txt").find("{\"Title\":\"100%s %n %d\"}"), std::string::npos);
}

TEST_F(LoggerTest, WithoutAFileNothingHappens) {
    Logger::sLogMsg("nowhere");
    Logger::start();
    Logger::stop();
    Logger::sLogMsg("after stop");
    EXPECT_EQ(readWholeFile("log.txt"), "");
}

TEST_F(LoggerTest, AnOverlongMessageIsCutNotFatal) {
    Logger::start();
    Logger::sLogMsg("%s", std::string(1500000, 'x').c_str());
    const std::string text = readWholeFile("log.txt");
    // "dd-mm-yyyy hh:mm:ss ", then the message cut to the buffer of a million bytes with its NUL.
    const std::string kept = std::string(999999, 'x') + "\n";
    EXPECT_EQ(text.size(), 20 + kept.size());
    EXPECT_EQ(text.compare(20, std::string::npos, kept), 0);
}

TEST_F(LoggerTest, LinesFromTwoThreadsStayWhole) {
    Logger::start();
    const std::string a(5000, 'a');
    const std::string b(5000, 'b');
    auto writer = [](const std::string& text) {
        for (int i = 0; i < 80; ++i) {
            Logger::sLogMsg("%s", text.c_str());
        }
    };
    std::thread first(writer, a);
    std::thread second(writer, b);
    first.join();
    second.join();
    const auto written = lines(readWholeFile("log.txt"));
    ASSERT_EQ(written.size(), 160u);
    for (const std::string& line : written) {
        const std::string text = line.substr(line.find(' ', 11) + 1);
        EXPECT_TRUE(text == a || text == b);
    }
}

// Whatever stands at "log.txt" other than a file of its own (a link to a file elsewhere, a second
// name of such a file, a folder) keeps its contents; the lines go to standard error.
TEST_F(LoggerTest, OnlyAFileOfItsOwnTakesTheLog) {
    const std::filesystem::path outside = folder.path() / "elsewhere.txt";
    const std::pair<const char*, void (*)(const std::filesystem::path&)> cases[] = {
        {"symbolic link",
         [](const std::filesystem::path& target) { std::filesystem::create_symlink(target, "log.txt"); }},
        {"hard link",
         [](const std::filesystem::path& target) { std::filesystem::create_hard_link(target, "log.txt"); }},
        {"folder", [](const std::filesystem::path&) { std::filesystem::create_directory("log.txt"); }},
    };
    for (const auto& [name, make] : cases) {
        writeTextFile(outside.string(), "theirs");
        make(outside);
        testing::internal::CaptureStderr();
        Logger::start();
        Logger::sLogMsg("a line");
        Logger::stop();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(readWholeFile(outside.string()), "theirs") << name;
        EXPECT_NE(errors.find("[WARNING] SD-Tovenal: log.txt is not a regular file"), std::string::npos)
            << name;
        EXPECT_NE(errors.find(" a line\n"), std::string::npos) << name;
        std::filesystem::remove("log.txt");
    }
    Logger::start();
    Logger::sLogMsg("back in its own file");
    EXPECT_NE(readWholeFile("log.txt").find("back in its own file"), std::string::npos);
}

namespace {
// Standard error taken by a pipe for the test's lifetime, as a host that starts the companion
// hands it one; the test reads it when it chooses.
class StandardErrorPipe {
  public:
    StandardErrorPipe() {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            return;
        }
        readEnd = ends[0];
        ::fcntl(readEnd, F_SETFL, O_NONBLOCK);
        saved = ::dup(STDERR_FILENO);
        ::dup2(ends[1], STDERR_FILENO);
        ::close(ends[1]);
    }
    ~StandardErrorPipe() {
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        ::close(readEnd);
    }
    StandardErrorPipe(const StandardErrorPipe&) = delete;
    StandardErrorPipe& operator=(const StandardErrorPipe&) = delete;

    bool ready() const { return readEnd >= 0; }
    // Everything the pipe holds now.
    std::string take() {
        std::string text;
        char buffer[65536];
        for (ssize_t n; (n = ::read(readEnd, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<size_t>(n));
        }
        return text;
    }

  private:
    int readEnd = -1;
    int saved = -1;
};

size_t lineCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}
} // namespace

// A host that hands the companion a pipe for standard error and never reads it: the log goes on
// without waiting, drops what the pipe cannot take, and says how many lines once it takes again.
TEST_F(LoggerTest, AStandardErrorPipeNobodyReadsNeverStallsTheLog) {
    std::filesystem::create_directory("log.txt");
    StandardErrorPipe pipe;
    ASSERT_TRUE(pipe.ready());
    Logger::start();
    constexpr size_t kLines = 1000; // a megabyte, far more than a pipe holds
    const std::string text(1000, 'x');
    auto logging = std::async(std::launch::async, [&text] {
        for (size_t i = 0; i < kLines; ++i) {
            Logger::sLogMsg("%s", text.c_str());
        }
    });
    const bool finished = logging.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    std::string taken = pipe.take();
    while (logging.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        pipe.take(); // a log that waits for a reader gets one, so that the test ends
    }
    ASSERT_TRUE(finished) << "the log waited for standard error to be read";
    Logger::sLogMsg("read again");
    const std::string later = pipe.take();
    Logger::stop();

    ASSERT_EQ(taken.rfind("[WARNING] SD-Tovenal: log.txt is not a regular file", 0), 0u)
        << taken.substr(0, 200);
    const size_t written = lineCount(taken) - 1;
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, kLines);
    const auto laterLines = lines(later);
    ASSERT_EQ(laterLines.size(), 2u) << later;
    EXPECT_TRUE(
        std::regex_match(laterLines[0], std::regex(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d \[WARNING\] )"
                                                   R"(SD-Tovenal: \d+ log lines were dropped: standard )"
                                                   R"(error took no more)")))
        << laterLines[0];
    EXPECT_NE(laterLines[0].find(" " + std::to_string(kLines - written) + " log lines"), std::string::npos)
        << laterLines[0];
    EXPECT_EQ(laterLines[1].substr(20), "read again");
}

// The line that would take log.txt past its bound comes after the restart, whole; the file never
// passes the bound.
TEST_F(LoggerTest, TheLineThatCrossesTheBoundIsKept) {
    Logger::start();
    const std::string filler(1000, 'f');
    while (std::filesystem::file_size("log.txt") + 2 * filler.size() < Logger::kMaxLogBytes) {
        Logger::sLogMsg("%s", filler.c_str());
    }
    Logger::sLogMsg("[ERROR] %s", std::string(2 * filler.size(), 'e').c_str());
    const auto written = lines(readWholeFile("log.txt"));
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].substr(20), "[WARNING] log.txt passed 1048576 bytes: it was started again");
    EXPECT_EQ(written[1].substr(20), "[ERROR] " + std::string(2 * filler.size(), 'e'));
    EXPECT_LE(std::filesystem::file_size("log.txt"), static_cast<uintmax_t>(Logger::kMaxLogBytes));
}

// A peer's text goes into a line escaped and short: it cannot end the line, write a line of its
// own, act on a terminal or bring bytes that are not UTF-8.
TEST(LoggedText, EscapesAndShortensAPeersText) {
    const std::pair<std::string, std::string> cases[] = {
        {"{\"Title\":\"ÄÖ ✈ 𝄞\"}", "{\"Title\":\"ÄÖ ✈ 𝄞\"}"},
        {"a\nGot Welcome Message\r\n", "a\\nGot Welcome Message\\r\\n"},
        {"tab\there \\ back", "tab\\there \\\\ back"},
        {"\x1b[31mred\x07", "\\x1b[31mred\\x07"},
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},
        {"bad \xff\xfe \xc3", "bad \\xff\\xfe \\xc3"},
        {"over\xc0\xaf", "over\\xc0\\xaf"},
        {std::string(1000, 'x'), std::string(kMaxLoggedTextBytes, 'x') + "... (1000 bytes)"},
    };
    for (const auto& [text, logged] : cases) {
        EXPECT_EQ(loggedText(text), logged) << text;
    }
}
