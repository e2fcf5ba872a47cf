#include "platform/os/Clipboard.h"

#include <gtest/gtest.h>

namespace {

class ClipboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        os::setClipboardFailing(false);
        ASSERT_TRUE(os::writeClipboardText(""));
    }
    void TearDown() override { os::setClipboardFailing(false); }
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

} // namespace
