/*
 * Drives the X-keys layer on simulated keypads through XKeysFixture: each test plugs models in,
 * runs open(), then checks the slots, the log lines and the output reports each keypad received.
 * The start-up tests cover slot order, the eight-keypad limit, stopping and a second start. The
 * LED tests cover single LEDs per model and bank, whole-bank and shift reports, settings sent to
 * every keypad, a unit redirected to a virtual keypad, and the retry limit on a busy keypad.
 * takeReports empties a keypad's report list, so tests call it after open() to drop the start-up
 * reports before checking their own.
 */
#include "XKeysFixture.h"

#include "platform/piehid/PieHid.h"
#include "plugin/devices/virtual/VirtualDeviceSlots.h"
#include "plugin/devices/virtual/VirtualDeviceWidget.h"

#include <cstring>

namespace {

using Reports = std::vector<std::vector<int>>;
using XKeysOpenTest = XKeysFixture;

TEST_F(XKeysOpenTest, StartUpFillsSlotsInOrderAndGreetsEachKeypad) {
    plug("XK-80", 3);
    // The unknown product id takes no slot, so the XK-4 plugged after it lands in slot 1, not 2.
    keypads().addProduct(4242, 16); // not a model of the table: logged, skipped
    plug("XK-4", 5);
    // Worked: 0x1C8 keeps its low byte 0xC8, which appears twice in the 0xBB report; 0x14B gives
    // the 0x4B of the 0xB4 report.
    GlobalSettings().ledBrightness = 0x1C8; // the low bytes are sent
    GlobalSettings().blinkFrequency = 0x14B;
    open();
    ASSERT_EQ(getXKeysDeviceCount(), 2);
    EXPECT_STREQ(getXKeysDevice(0)->displayName(), "XK-80");
    EXPECT_STREQ(getXKeysDevice(1)->displayName(), "XK-4");
    EXPECT_FALSE(getXKeysDevice(2)->present);
    EXPECT_TRUE(logged("Found X-Keys Device: XK-80 with 80 buttons assigned to unit # 0"));
    EXPECT_TRUE(logged("Found X-Keys Device: XK-4 with 4 buttons assigned to unit # 1"));
    // Every enumerated record is logged, the skipped one as well, with "Unknown" where no model
    // matched.
    EXPECT_TRUE(
        logged("X-Keys Device: UP: 12 Usage: 1 PID: 4242 Version: 12 Handle: 102 Manufacturer: xpsim, "
               "Product: Unknown"));
    EXPECT_TRUE(logged("X-Keys Device: UP: 1 Usage: 6 PID: 1089 Version: 12 Handle: 101 Manufacturer: xpsim, "
                       "Product: XK-80"));
    // LEDs off, backlight, blink rate, then the descriptor and the key states asked for.
    EXPECT_EQ(
        takeReports(0),
        (Reports{
            {0xB6, 0, 0}, {0xB6, 1, 0}, {0xBB, 0xC8, 0xC8}, {0xB4, 0x4B, 0}, {0xD6, 0, 0}, {0xB1, 0, 0}}));
    EXPECT_TRUE(keypads().state(0).open);
    // The descriptor replies told the unit ids.
    EXPECT_EQ(getXKeysDevice(0)->unitId(), 3);
    EXPECT_EQ(getXKeysDevice(1)->unitId(), 5);
    EXPECT_TRUE(logged("Device 0: XK-80 is now associated with hardware unit id: 3"));
    EXPECT_TRUE(logged("Device 1 is at firmware version 12"));
}

// Nine keypads are plugged; the ninth, an XK-24, is the one left out, so none of its messages or
// reports may appear.
TEST_F(XKeysOpenTest, OnlyTheFirstEightKeypadsAreUsed) {
    for (int i = 0; i < 9; ++i) {
        plug(i == 8 ? "XK-24" : "XK-80", i % 8);
    }
    open();
    EXPECT_EQ(getXKeysDeviceCount(), 8);
    EXPECT_FALSE(logged("Found X-Keys Device: XK-24 with 32 buttons assigned to unit # 8"));
    EXPECT_FALSE(keypads().state(8).open);
    EXPECT_TRUE(keypads().outputReports(8).empty());
}

TEST_F(XKeysOpenTest, NoKeypadsLeavesEverythingEmpty) {
    open();
    EXPECT_EQ(getXKeysDeviceCount(), 0);
    EXPECT_FALSE(getUnitDevice(0)->present);
    setXKeysLed(0, 1, 0, 1); // no keypad, no message
    EXPECT_FALSE(logged("XK-80 does not have LED # 2"));
}

TEST_F(XKeysOpenTest, StopSwitchesLedsOffAndEndsTheCallbacks) {
    plug("XK-24");
    open();
    takeReports(0);
    closeXKeysDevices();
    EXPECT_EQ(takeReports(0), (Reports{{0xB6, 0, 0}, {0xB6, 1, 0}}));
    EXPECT_FALSE(keypads().state(0).open);
    press(0, 1); // nobody listens any more
    EXPECT_TRUE(takeEvents().empty());
}

// A second open() with no close between must shut the first session down and empty the event ring,
// so the press made before it is never delivered.
TEST_F(XKeysOpenTest, AnotherStartWithoutStopShutsTheKeypadsDownFirst) {
    plug("XK-24");
    open();
    press(0, 1);
    open();
    EXPECT_TRUE(takeEvents().empty()); // the ring was cleared
    EXPECT_EQ(getXKeysDeviceCount(), 1);
    press(0, 2); // the new start sees key 2 as a press, and key 1 still held from before it
    const std::vector<Event> events = takeEvents();
    // Only key 2 counts, because key 1 was already down when the new start read the key states.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, 2);
}

// A record is filled by hand so the text handling of logXKeysDeviceInfo can be checked without a
// keypad.
TEST_F(XKeysOpenTest, RecordTextsDropZeroBytesAndKeepTheLineUtf8) {
    XKeysDeviceInfo record;
    std::memset(&record, 0, sizeof record);
    record.usagePage = 12;
    record.usage = 1;
    record.productId = 1089;
    record.version = 7;
    record.handle = 44;
    // Zero bytes between the characters are dropped, and the lone 0xE9 byte, not valid UTF-8 on
    // its own, is logged as '?', which gives "AB?C".
    const char manufacturer[] = {'A', 0, 'B', 0, static_cast<char>(0xE9), 0, 'C', 0};
    std::memcpy(record.manufacturer, manufacturer, sizeof manufacturer);
    // With no terminator, only 127 'x' characters reach the log line.
    std::memset(record.product, 'x', sizeof record.product); // no terminator at all
    logXKeysDeviceInfo(record);
    EXPECT_TRUE(logged("X-Keys Device: UP: 12 Usage: 1 PID: 1089 Version: 7 Handle: 44 Manufacturer: AB?C, "
                       "Product: " +
                       std::string(127, 'x')));
}

using XKeysLedTest = XKeysFixture;

struct LedCase {
    const char* model;
    int key;
    int bank;
    int state;
    std::vector<int> report; // empty: nothing sent
    const char* message;     // empty: nothing logged
};

TEST_F(XKeysLedTest, SetXKeysLedSendsOneLedOrSaysWhatTheModelLacks) {
    // Bank 1 adds the model's button count to the LED index: XK-80 key 5 becomes 85 and key 79
    // becomes 159, XK-128 key 127 becomes 255. The message numbers LEDs from 1, so key 85 is "LED
    // # 86" and key -1 is "LED # 0".
    const LedCase cases[] = {
        {"XK-80", 5, 0, 1, {0xB5, 5, 1}, ""},
        {"XK-80", 5, 1, 2, {0xB5, 85, 2}, ""},
        {"XK-80", 79, 1, 0, {0xB5, 159, 0}, ""},
        {"XK-80", 85, 0, 1, {}, "XK-80 does not have LED # 86"},
        {"XK-80", 80, 1, 1, {}, "XK-80 does not have LED # 81"},
        {"XK-80", -1, 0, 1, {}, "XK-80 does not have LED # 0"},
        {"XK-8", 2, 1, 1, {}, "XK-8 does not have two banks of LEDs"},
        {"XK-8", 2, 0, 1, {0xB5, 2, 1}, ""},
        {"XK-128", 127, 1, 1, {0xB5, 255, 1}, ""},
        {"XK-4", 3, 2, 1, {}, "XK-4 does not have two banks of LEDs"},
    };
    for (const LedCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " key " + std::to_string(c.key) + " bank " +
                     std::to_string(c.bank));
        // Each case is closed, reset and cleared first, so its keypad is always slot 0 with no
        // earlier reports or messages.
        closeXKeysDevices();
        keypads().reset();
        host->clearLog();
        plug(c.model);
        open();
        takeReports(0);
        setXKeysLed(0, c.key, c.bank, c.state);
        const Reports reports = takeReports(0);
        if (c.report.empty()) {
            EXPECT_TRUE(reports.empty());
        } else {
            EXPECT_EQ(reports, (Reports{c.report}));
        }
        // With no expected message, no "does not have" line may appear at all.
        if (std::string(c.message).empty()) {
            EXPECT_FALSE(loggedContaining("does not have"));
        } else {
            EXPECT_TRUE(logged(c.message));
        }
    }
}

TEST_F(XKeysLedTest, BankReportsShiftIndicatorAndSettingsReachEveryKeypad) {
    plug("XK-80");
    plug("XK-24");
    open();
    takeReports(0);
    takeReports(1);
    getXKeysDevice(1)->allLedsOn();
    // allLedsOn sends one report per bank, with 255 as its third byte.
    EXPECT_EQ(takeReports(1), (Reports{{0xB6, 0, 255}, {0xB6, 1, 255}}));
    setXKeysShiftIndicator(1, 0);
    setXKeysShiftIndicator(0, 1);
    // Slots 5 and 9 hold no keypad and must send nothing; slots 0 and 1 each get exactly one
    // report, 0x80 for a first argument of 1 and 0x40 for 0.
    setXKeysShiftIndicator(1, 5); // no keypad in slot 5
    setXKeysShiftIndicator(1, 9);
    EXPECT_EQ(takeReports(0), (Reports{{0xBA, 0x80, 0}}));
    EXPECT_EQ(takeReports(1), (Reports{{0xBA, 0x40, 0}}));
    GlobalSettings().blinkFrequency = 33;
    GlobalSettings().ledBrightness = 99;
    setAllXKeysBlinkRate();
    setAllXKeysIntensity();
    // Both settings reach every open keypad in call order, the brightness twice in the 0xBB
    // report.
    EXPECT_EQ(takeReports(0), (Reports{{0xB4, 33, 0}, {0xBB, 99, 99}}));
    EXPECT_EQ(takeReports(1), (Reports{{0xB4, 33, 0}, {0xBB, 99, 99}}));
    allXKeysLedsOff();
    EXPECT_EQ(takeReports(1), (Reports{{0xB6, 0, 0}, {0xB6, 1, 0}}));
}

TEST_F(XKeysLedTest, AUnitShownInAVirtualKeypadGetsNoLedReports) {
    plug("XK-80");
    open();
    takeReports(0);
    // While virtual keypad 2 shows unit 0 and its record is saved, getUnitDevice(0) returns the
    // slot's device, so LED calls for unit 0 send nothing to the hardware.
    VirtualDeviceWidget* window = openVirtualDevice(2);
    VirtualDeviceSettings& record = GlobalSettings().virtualDevices[2];
    VirtualDeviceSlot& slot = virtualDeviceSlots()[2];
    record.saved = true;
    ASSERT_EQ(slot.window, window);
    EXPECT_EQ(getUnitDevice(0), &slot.device);
    setXKeysLed(0, 1, 0, 1);
    EXPECT_TRUE(takeReports(0).empty());
    record.saved = false; // a window whose record is not in use does not count
    EXPECT_EQ(getUnitDevice(0), getXKeysDevice(0));
    // Deleting the window must clear the slot's pointer to it.
    deleteWindow(window);
    EXPECT_EQ(slot.window, nullptr);
}

TEST_F(XKeysLedTest, ABusyKeypadIsTriedAgainButNotForever) {
    plug("XK-24");
    open();
    takeReports(0);
    const int before = keypads().writeCalls(0);
    // Three busy answers followed by a success make four write calls and one delivered report.
    keypads().answerBusy(0, 3);
    setXKeysLed(0, 1, 0, 1);
    EXPECT_EQ(keypads().writeCalls(0) - before, 4);
    EXPECT_EQ(takeReports(0), (Reports{{0xB5, 1, 1}}));
    keypads().answerBusy(0, 1000000);
    setXKeysLed(0, 2, 0, 1);
    // The million busy answers are cut at 100 tries (104 minus the earlier 4), after which the
    // report is dropped and a warning names the command byte.
    EXPECT_EQ(keypads().writeCalls(0) - before, 104);
    EXPECT_TRUE(takeReports(0).empty());
    EXPECT_TRUE(
        logged("[WARNING] X-Keys device XK-24 stayed busy for 100 tries; output report 0xB5 was dropped"));
}

} // namespace
