/*
 * Tests LinkTimings::fromEnvironment, which reads a port and six millisecond timings from
 * environment variables. Unset variables give the defaults, and valid values replace them. Invalid
 * or out-of-range values keep the default and log a warning naming the rejected text.
 */
#include "SD-Tovenal/LinkTimings.h"

#include "SD-Tovenal/Logger.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Every variable the reader consults; the fixture unsets each one before and after every test so
// none carries over.
const char* const kNames[] = {"TOVENAL_SD_PORT",         "TOVENAL_SD_START_DELAY_MS",
                              "TOVENAL_SD_HEARTBEAT_MS", "TOVENAL_SD_SILENCE_MS",
                              "TOVENAL_SD_KEEPALIVE_MS", "TOVENAL_SD_STOP_PAUSE_MS",
                              "TOVENAL_SD_HELLO_MS"};

class LinkTimingsTest : public ::testing::Test {
  protected:
    void SetUp() override { clear(); }
    void TearDown() override {
        clear();
        // Only the bad-values test starts the logger, and stopping it here closes log.txt before
        // the temporary folder goes.
        Logger::stop();
    }
    static void clear() {
        for (const char* name : kNames) {
            unsetenv(name);
        }
    }
};
} // namespace

TEST_F(LinkTimingsTest, DefaultsAreTheProductsOwn) {
    const LinkTimings t = LinkTimings::fromEnvironment();
    EXPECT_EQ(t.port, 36330);
    EXPECT_EQ(t.startDelayMs, 5000);
    EXPECT_EQ(t.heartbeatMs, 2500);
    EXPECT_EQ(t.silenceMs, 10000);
    EXPECT_EQ(t.keepAliveMs, 5000);
    EXPECT_EQ(t.stopPauseMs, 5000);
    EXPECT_EQ(t.helloMs, 5000);
}

TEST_F(LinkTimingsTest, TheEnvironmentShortensThem) {
    setenv("TOVENAL_SD_PORT", "40001", 1);
    // A start delay of 0 is accepted, unlike a heartbeat of 0 further down.
    setenv("TOVENAL_SD_START_DELAY_MS", "0", 1);
    setenv("TOVENAL_SD_HEARTBEAT_MS", "100", 1);
    setenv("TOVENAL_SD_SILENCE_MS", "700", 1);
    setenv("TOVENAL_SD_KEEPALIVE_MS", "150", 1);
    setenv("TOVENAL_SD_STOP_PAUSE_MS", "20", 1);
    setenv("TOVENAL_SD_HELLO_MS", "300", 1);
    const LinkTimings t = LinkTimings::fromEnvironment();
    EXPECT_EQ(t.port, 40001);
    EXPECT_EQ(t.startDelayMs, 0);
    EXPECT_EQ(t.heartbeatMs, 100);
    EXPECT_EQ(t.silenceMs, 700);
    EXPECT_EQ(t.keepAliveMs, 150);
    EXPECT_EQ(t.stopPauseMs, 20);
    EXPECT_EQ(t.helloMs, 300);
}

TEST_F(LinkTimingsTest, BadValuesAreReportedAndKeepTheDefault) {
    TempFolder folder;
    WorkingFolder inside(folder.path());
    // The logger starts after the working folder changes, so log.txt is written inside the
    // temporary folder.
    Logger::start();
    // Rejected forms: empty, negative, a unit suffix, a decimal, and a number too large for any
    // integer type.
    for (const char* bad : {"", "-5", "12ms", "1.5", "99999999999999999999"}) {
        setenv("TOVENAL_SD_PORT", bad, 1);
        setenv("TOVENAL_SD_HEARTBEAT_MS", bad, 1);
        const LinkTimings t = LinkTimings::fromEnvironment();
        EXPECT_EQ(t.port, 36330) << bad;
        EXPECT_EQ(t.heartbeatMs, 2500) << bad;
    }
    // Both values parse, but 70000 is above the largest port and a zero heartbeat is refused, so
    // both defaults stay.
    setenv("TOVENAL_SD_PORT", "70000", 1);
    setenv("TOVENAL_SD_HEARTBEAT_MS", "0", 1);
    EXPECT_EQ(LinkTimings::fromEnvironment().port, 36330);
    EXPECT_EQ(LinkTimings::fromEnvironment().heartbeatMs, 2500);
    // The warning quotes the raw value, here the "12ms" case from the loop.
    EXPECT_NE(readWholeFile("log.txt").find("[WARNING] Ignoring TOVENAL_SD_PORT=\"12ms\""),
              std::string::npos);
}
