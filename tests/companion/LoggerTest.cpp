#include "SD-Tovenal/Logger.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <thread>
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
        for (int i = 0; i < 200; ++i) {
            Logger::sLogMsg("%s", text.c_str());
        }
    };
    std::thread first(writer, a);
    std::thread second(writer, b);
    first.join();
    second.join();
    const auto written = lines(readWholeFile("log.txt"));
    ASSERT_EQ(written.size(), 400u);
    for (const std::string& line : written) {
        const std::string text = line.substr(line.find(' ', 11) + 1);
        EXPECT_TRUE(text == a || text == b);
    }
}
