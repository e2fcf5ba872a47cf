#include "XKeysFixture.h"
#include "plugin/devices/virtual/VirtualDeviceSlots.h"
#include "plugin/devices/virtual/VirtualDeviceWidget.h"

namespace {

using Events = std::vector<XKeysFixture::Event>;

class XKeysDataTest : public XKeysFixture {
  protected:
    // A key-data report of the keypad with the given key bytes.
    static std::vector<uint8_t> keyReport(std::vector<uint8_t> keyBytes, size_t length = 33) {
        std::vector<uint8_t> report(std::max<size_t>(length, 3), 0);
        for (size_t i = 0; i < keyBytes.size() && 3 + i < report.size(); ++i) {
            report[3 + i] = keyBytes[i];
        }
        report.resize(length);
        return report;
    }
};

TEST_F(XKeysDataTest, KeyChangesBecomeEventsWithTheUnitsShift) {
    plug("XK-80");
    plug("XK-24");
    open();
    getCurrentUnit(1)->currentShift = 1;
    publishUnitShiftStates();
    press(0, 9);
    press(1, 31);
    release(0, 9);
    EXPECT_EQ(takeEvents(), (Events{{0, 9, 0, 1}, {1, 31, 1, 1}, {0, 9, 0, 0}}));
    EXPECT_EQ(getXKeysDevice(1)->pressedFlag(31), 1);
    EXPECT_EQ(getXKeysDevice(1)->latchedFlag(31), 1);
    EXPECT_EQ(getXKeysDevice(0)->pressedFlag(9), 0);
    EXPECT_EQ(getXKeysDevice(0)->latchedFlag(9), 1); // latched until a script clears it
    EXPECT_EQ(getXKeysDevice(0)->keyState(9), 0);
}

// Eight keypads fill every unit: the first and the last keypad's keys, the first and the last of
// each keypad, reach their own unit with that unit's shift.
TEST_F(XKeysDataTest, WithEightKeypadsTheFirstAndLastKeysOfTheFirstAndLastKeypadReachTheirUnits) {
    for (int i = 0; i < kXKeysSlotCount; ++i)
        plug("XK-80");
    open();
    getCurrentUnit(0)->currentShift = 1;
    getCurrentUnit(7)->currentShift = 2;
    publishUnitShiftStates();
    for (int keypad : {0, 7}) {
        press(keypad, 0);
        press(keypad, 79);
    }
    EXPECT_EQ(takeEvents(), (Events{{0, 0, 1, 1}, {0, 79, 1, 1}, {7, 0, 2, 1}, {7, 79, 2, 1}}));
}

// A key held while the keypad is opened (through a plugin reload, or while X-Plane starts) is no
// press: the report asked for at the opening tells it is down. Only its release follows, which
// ends no press of it.
TEST_F(XKeysDataTest, AKeyDownWhenTheKeypadOpensIsNoPress) {
    plug("XK-80");
    keypads().press(0, 0);
    open();
    EXPECT_TRUE(takeEvents().empty());
    press(0, 1);
    release(0, 0);
    EXPECT_EQ(takeEvents(), (Events{{0, 1, 0, 1}, {0, 0, 0, 0}}));
    EXPECT_EQ(getXKeysDevice(0)->latchedFlag(0), 0);
}

// The same when a key report the keypad sent as it was opened comes before the answer to the
// request: the first report of any kind only tells which keys are down.
TEST_F(XKeysDataTest, AKeyDownWhenTheKeypadOpensIsNoPressAlsoWhenAKeyReportComesBeforeTheAnswer) {
    plug("XK-80");
    keypads().holdReports(true);
    keypads().press(0, 0);
    openXKeysDevices();
    keypads().holdReports(false);
    keypads().waitUntilDelivered();
    EXPECT_TRUE(takeEvents().empty());
    press(0, 1);
    release(0, 0);
    EXPECT_EQ(takeEvents(), (Events{{0, 1, 0, 1}, {0, 0, 0, 0}}));
    EXPECT_EQ(getXKeysDevice(0)->latchedFlag(0), 0);
}

TEST_F(XKeysDataTest, APressAndReleaseWithinOneFrameAreTwoEventsTakenOnePerPop) {
    plug("XK-80");
    open();
    press(0, 3);
    release(0, 3);
    KeyEvent* first = popKeyEvent();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pressed, 1);
    first->full.store(false);
    KeyEvent* second = popKeyEvent();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->pressed, 0);
    second->full.store(false);
    EXPECT_EQ(popKeyEvent(), nullptr);
}

// Byte 2 of a key report: bit 0 is the program switch, 2 and 3 mark a report the keypad made on
// request; each of them carries the key states. Other codes are logged and dropped.
TEST_F(XKeysDataTest, EveryKeyReportCodeCarriesTheKeyStates) {
    plug("XK-80");
    open();
    for (uint8_t code : {0, 1, 2, 3}) {
        SCOPED_TRACE(static_cast<int>(code));
        std::vector<uint8_t> report = keyReport({0, 0x04});
        report[2] = code;
        send(0, report);
        report[4] = 0;
        send(0, report);
        EXPECT_EQ(takeEvents(), (Events{{0, 10, 0, 1}, {0, 10, 0, 0}}));
    }
    send(0, {0, 0, 4, 0xFF});
    EXPECT_TRUE(logged("Got an unrecognized X-Keys data report code: 4"));
    EXPECT_TRUE(takeEvents().empty());
}

// The Sticks spread their keys over four bytes, the maker's key K in bit K / 4 of key byte K % 4.
// The XK-8 and XK-4 keep the maker's numbers and bits of keys they lack are not read; the XK-16's
// four bytes are read in a row, eight keys a byte, as its stored configurations number them.
TEST_F(XKeysDataTest, TheSticksKeysAreReadFromFourBytes) {
    const struct {
        const char* model;
        std::vector<uint8_t> keyBytes;
        Events expected;
    } cases[] = {
        {"XK-4", {0, 0, 0, 0x01}, {{0, 3, 0, 1}}},
        {"XK-4", {0xFE, 0xFE, 0xFE, 0xFE, 0xFF}, {}},
        {"XK-8", {0, 0x02, 0, 0x03}, {{0, 3, 0, 1}, {0, 5, 0, 1}, {0, 7, 0, 1}}},
        {"XK-8", {0xFC, 0xFC, 0xFC, 0xFC}, {}},
        {"XK-16", {0, 0, 0x02, 0x08}, {{0, 17, 0, 1}, {0, 27, 0, 1}}},
        {"XK-16", {0x01, 0x01, 0, 0, 0x01}, {{0, 0, 0, 1}, {0, 8, 0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        closeXKeysDevices();
        keypads().reset();
        plug(c.model);
        open();
        send(0, keyReport(c.keyBytes));
        EXPECT_EQ(takeEvents(), c.expected);
    }
}

TEST_F(XKeysDataTest, ReportsAreReadOnlyAsFarAsTheyGo) {
    plug("XK-80"); // ten key bytes
    open();
    send(0, keyReport({0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}, 5)); // only two key bytes arrived
    EXPECT_EQ(takeEvents(), (Events{{0, 0, 0, 1}}));
    send(0, {0, 0});
    send(0, {});
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_TRUE(logged("[WARNING] Got an X-Keys data report of 2 bytes, too short to read"));
    send(0, {0, 0, 0x77});
    EXPECT_TRUE(logged("Got an unrecognized X-Keys data report code: 119"));
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(XKeysDataTest, TheThreeHundredAndFirstChangeIsLostForGood) {
    plug("XK-80");
    open();
    for (int i = 0; i < 150; ++i) {
        keypads().press(0, 0);
        keypads().release(0, 0);
    }
    keypads().press(0, 1); // the 301st change: no room
    keypads().waitUntilDelivered();
    EXPECT_EQ(getXKeysDevice(0)->keyState(1), 1);
    EXPECT_EQ(getXKeysDevice(0)->pressedFlag(1), 0);
    EXPECT_EQ(getXKeysDevice(0)->latchedFlag(1), 0);
    const Events events = takeEvents();
    ASSERT_EQ(events.size(), 300u);
    EXPECT_EQ(events.back(), (Event{0, 0, 0, 0}));
    press(0, 2); // key 1 is still down: no late event for it
    EXPECT_EQ(takeEvents(), (Events{{0, 2, 0, 1}}));
}

TEST_F(XKeysDataTest, VirtualKeypadsShareTheRing) {
    getCurrentUnit(6)->Name = "Six";
    VirtualDeviceWidget* window = openVirtualDevice(4);
    ASSERT_EQ(window->getUnit(), 6);
    GlobalSettings().virtualDevices[4].saved = true;
    getCurrentUnit(6)->currentShift = 1;
    injectKeyEvent(4, 6, 200, 1);
    KeyEvent* press = popKeyEvent();
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->source, virtualKeypadSource(4)) << "a source of its own, beside the keypads'";
    press->full.store(false, std::memory_order_release);
    injectKeyEvent(4, 6, 200, 0);
    injectKeyEvent(4, 8, 1, 1); // not a unit
    injectKeyEvent(4, 0, 256, 1);
    injectKeyEvent(8, 6, 1, 1); // not a virtual keypad
    EXPECT_EQ(takeEvents(), (Events{{6, 200, 1, 0}}));
    const XKeysDevice& block = virtualDeviceSlots()[4].device;
    EXPECT_EQ(block.pressedFlag(200), 0);
    EXPECT_EQ(block.latchedFlag(200), 1) << "the block of the window that shows the unit";
    EXPECT_FALSE(block.present);
    deleteWindow(window);
}

struct DescriptorCase {
    const char* title;
    std::vector<int> unitIds; // one keypad each, as its descriptor reply tells
    std::vector<int> expected;
    std::vector<std::string> messages;
};

TEST_F(XKeysDataTest, DescriptorRepliesSetOrRefuseTheHardwareUnitId) {
    const DescriptorCase cases[] = {
        {"valid", {4}, {4}, {"Device 0: XK-80 is now associated with hardware unit id: 4"}},
        {"invalid",
         {9},
         {-1},
         {"Invalid hawardware unit id 9 on XK-80", "Device 0 is at firmware version 12"}},
        {"largest", {255}, {-1}, {"Invalid hawardware unit id 255 on XK-80"}},
        {"shared",
         {2, 2},
         {2, 2},
         {"WARNING: Hardware unit ID 2 is already assigned to device XK-80",
          "Device 1: XK-24 is now associated with hardware unit id: 2"}},
    };
    for (const DescriptorCase& c : cases) {
        SCOPED_TRACE(c.title);
        closeXKeysDevices();
        keypads().reset();
        host->clearLog();
        for (size_t i = 0; i < c.unitIds.size(); ++i) {
            plug(i == 0 ? "XK-80" : "XK-24", c.unitIds[i]);
        }
        open();
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(getXKeysDevice(static_cast<int>(i))->unitId(), c.expected[i]);
        }
        for (const std::string& message : c.messages) {
            EXPECT_TRUE(logged(message)) << message;
        }
    }
    // A repeated reply does not warn about the keypad itself.
    EXPECT_EQ(countLogged("WARNING: Hardware unit ID 2 is already assigned to device XK-80"), 1);
    getXKeysDevice(0)->requestDescriptor();
    keypads().waitUntilDelivered();
    EXPECT_EQ(countLogged("WARNING: Hardware unit ID 2 is already assigned to device XK-80"), 1);
}

using XKeysHardwareIdTest = XKeysDataTest;

TEST_F(XKeysHardwareIdTest, EventsCarryTheKeypadsIdOnceItIsKnown) {
    GlobalSettings().useHardwareUnitId = true;
    plug("XK-80", 5);
    plug("XK-24", 2);
    openXKeysDevices(); // the descriptor replies have not arrived yet
    keypads().press(0, 1);
    keypads().waitUntilDelivered();
    const Events early = takeEvents();
    if (!early.empty()) { // the reply may have won the race
        EXPECT_EQ(early, (Events{{5, 1, 0, 1}}));
    }
    release(0, 1);
    press(1, 7);
    EXPECT_EQ(takeEvents(), (Events{{5, 1, 0, 0}, {2, 7, 0, 1}}));
    EXPECT_EQ(getXKeysUnitNumber(0), 5);
    EXPECT_EQ(getUnitDevice(5), getXKeysDevice(0));
    EXPECT_EQ(getUnitDevice(2), getXKeysDevice(1));
    EXPECT_TRUE(hasXKeysDevice(5));
    EXPECT_FALSE(hasXKeysDevice(0));
}

TEST_F(XKeysHardwareIdTest, AnUnknownIdDropsEventsAndAMissingUnitIsReportedOnce) {
    GlobalSettings().useHardwareUnitId = true;
    plug("XK-80", 9); // invalid: stays unknown
    open();
    press(0, 1);
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_EQ(getXKeysUnitNumber(0), -1);
    EXPECT_FALSE(getUnitDevice(3)->present);
    setXKeysLed(3, 1, 0, 1);
    setXKeysLed(3, 2, 0, 1);
    EXPECT_EQ(countLogged("Unable to find X-Key device with hardware Unit ID: 3"), 1);
}

TEST_F(XKeysHardwareIdTest, StoringAnIdSendsItAndRefusesIdsOutsideTheUnits) {
    plug("XK-80");
    open();
    takeReports(0);
    setXKeysHardwareUnitId(0, 8);
    setXKeysHardwareUnitId(0, -1);
    EXPECT_TRUE(logged("[ERROR] A hardware unit ID must be 0 to 7, not 8"));
    EXPECT_TRUE(takeReports(0).empty());
    EXPECT_EQ(getXKeysDevice(0)->unitId(), 0);
    setXKeysHardwareUnitId(0, 6);
    EXPECT_EQ(takeReports(0), (std::vector<std::vector<int>>{{0xBD, 6, 0}}));
    EXPECT_EQ(getXKeysDevice(0)->unitId(), 6);
    EXPECT_EQ(keypads().state(0).unitId, 6);
    setXKeysHardwareUnitId(3, 1); // no keypad there
    EXPECT_EQ(getXKeysDevice(3)->unitId(), 0);
}

} // namespace
