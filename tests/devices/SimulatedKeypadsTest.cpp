/*
 * Tests piehid's simulated backend. Keypads are added to the SimulatedKeypads singleton and found
 * through piehid::enumerate. Their data interfaces are opened and given a callback, then driven by
 * press, release, jog, shuttle, program switch, raw report and unplug calls. Reports reach the
 * callback on the backend's own thread, so recordReport appends them to a shared vector under a
 * mutex. takeReceived waits for delivery before taking them. Writes through piehid::writeReport
 * change the state the tests read back from state() and outputReports(). SetUp and TearDown reset
 * the singleton, so every test starts with no keypads.
 */
#include "platform/piehid/SimulatedKeypads.h"
#include "platform/piehid/PieHid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using piehid::SimulatedKeypads;

// One callback call: the report bytes, the handle, the calling thread, and the length argument. On
// a failed read the length is piehid::kReadFailed and no bytes come.
struct Received {
    std::vector<uint8_t> report;
    int32_t handle = 0;
    std::thread::id thread;
    int32_t length = 0;
};

// Written on the backend's delivery thread and read on the test thread, so received is only
// touched while holding receivedMutex.
std::mutex receivedMutex;
std::vector<Received> received;
// Atomic because slowCallback updates these on the backend's thread while the test thread polls
// them.
std::atomic<int> slowCallbacks{0};
std::atomic<bool> slowCallbackDone{false};

// Copies length bytes when a report is given, records the calling thread so tests can check it is
// not theirs, and returns 1.
int32_t recordReport(const uint8_t* report, int32_t length, int32_t handle) {
    std::lock_guard<std::mutex> lock(receivedMutex);
    // A failed read comes without a report.
    std::vector<uint8_t> bytes =
        report != nullptr ? std::vector<uint8_t>(report, report + length) : std::vector<uint8_t>();
    received.push_back({std::move(bytes), handle, std::this_thread::get_id(), length});
    return 1;
}

// Holds the backend's thread inside a callback for 100 ms, so a shutdown issued meanwhile has to
// wait for it. slowCallbackDone is set only after the sleep.
int32_t slowCallback(const uint8_t*, int32_t, int32_t) {
    ++slowCallbacks;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    slowCallbackDone = true;
    return 1;
}

class SimulatedKeypadsTest : public ::testing::Test {
  protected:
    // The received vector is cleared under the lock because deliveries run on another thread.
    void SetUp() override {
        keypads().reset();
        std::lock_guard<std::mutex> lock(receivedMutex);
        received.clear();
    }
    void TearDown() override { keypads().reset(); }

    // Every test shares this one instance, which is why SetUp and TearDown reset it.
    static SimulatedKeypads& keypads() { return SimulatedKeypads::instance(); }

    // The data interface's handle of keypad n, from the enumerate records.
    static int32_t dataHandle(int n) {
        std::vector<XKeysDeviceInfo> records(piehid::kMaxDevices);
        int32_t count = 0;
        EXPECT_EQ(piehid::enumerate(piehid::kVendorId, records.data(), &count), piehid::kSuccess);
        int seen = 0;
        for (int32_t i = 0; i < count; ++i) {
            // Records with usage page 12 are counted as data interfaces. seen++ compares before
            // counting, so n = 1 returns the second such record and skips each keyboard record.
            if (records[static_cast<size_t>(i)].usagePage == 12 && seen++ == n) {
                return records[static_cast<size_t>(i)].handle;
            }
        }
        // Returned when fewer than n + 1 data interfaces are enumerated, for example after the
        // only keypad is unplugged.
        return -1;
    }

    // Waits until every report queued so far has reached the callback. std::exchange then hands
    // them over and leaves received empty for the next batch.
    static std::vector<Received> takeReceived() {
        keypads().waitUntilDelivered();
        std::lock_guard<std::mutex> lock(receivedMutex);
        return std::exchange(received, {});
    }

    static void open(int32_t handle) {
        std::string cause;
        EXPECT_EQ(piehid::open(handle, cause), piehid::kSuccess) << cause;
    }

    static int32_t write(int32_t handle, std::initializer_list<uint8_t> bytes) {
        // Zero-filled, so {0, 0xB5, 5, 1} goes out as a full kOutputReportSize report with the
        // remaining bytes 0.
        uint8_t report[piehid::kOutputReportSize] = {};
        std::copy(bytes.begin(), bytes.end(), report);
        return piehid::writeReport(handle, report);
    }
};

TEST_F(SimulatedKeypadsTest, TheHostsKeypadsAreTheBackend) {
    EXPECT_STREQ(piehid::backendName(), "simulated");
}

// The XK-80 with unit id 3 becomes index 0. "xk-4" is accepted in lower case as index 1. An
// unknown model and unit id 256 are refused with -1. Each keypad enumerates as a keyboard record
// then a data record, so two keypads give four records, and record 3 is the XK-4's data interface.
// Enumerating another vendor id finds none.
TEST_F(SimulatedKeypadsTest, EnumerateShowsAKeyboardAndADataInterfacePerKeypad) {
    ASSERT_EQ(keypads().add("XK-80", 3), 0);
    ASSERT_EQ(keypads().add("xk-4"), 1);
    EXPECT_EQ(keypads().add("XK-99"), -1);
    EXPECT_EQ(keypads().add("XK-80", 256), -1);
    std::vector<XKeysDeviceInfo> records(piehid::kMaxDevices);
    int32_t count = 0;
    ASSERT_EQ(piehid::enumerate(piehid::kVendorId, records.data(), &count), piehid::kSuccess);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(records[0].usagePage, 1);
    EXPECT_EQ(records[1].usagePage, 12);
    EXPECT_EQ(records[1].productId, 1089);
    EXPECT_GT(records[1].writeLength, 0);
    EXPECT_EQ(records[3].productId, 1127);
    EXPECT_NE(records[1].handle, records[3].handle);
    count = 0;
    EXPECT_EQ(piehid::enumerate(0x1234, records.data(), &count), piehid::kSuccess);
    EXPECT_EQ(count, 0);
}

TEST_F(SimulatedKeypadsTest, KeyChangesReachTheCallbackOnTheBackendsThread) {
    ASSERT_EQ(keypads().add("XK-80", 2), 0);
    const int32_t handle = dataHandle(0);
    open(handle);
    piehid::setDataCallback(handle, recordReport);
    ASSERT_TRUE(keypads().press(0, 9));
    ASSERT_TRUE(keypads().press(0, 79));
    ASSERT_TRUE(keypads().release(0, 9));
    // Key 80 is past the XK-80's keys 0 to 79, and keypad 1 was never added, so both calls fail
    // and only three reports come.
    EXPECT_FALSE(keypads().press(0, 80));
    EXPECT_FALSE(keypads().press(1, 0));
    const std::vector<Received> reports = takeReceived();
    ASSERT_EQ(reports.size(), 3u);
    for (const Received& r : reports) {
        EXPECT_EQ(r.handle, handle);
        EXPECT_NE(r.thread, std::this_thread::get_id());
        ASSERT_EQ(r.report.size(), static_cast<size_t>(SimulatedKeypads::kReadLength));
        // The unit id given to add, 2, comes back in every report's byte 1.
        EXPECT_EQ(r.report[1], 2); // unit id
        EXPECT_EQ(r.report[2], 0); // key data
    }
    // Key bytes start at report byte 3, and on the XK-80 key n is bit n % 8 of key byte n / 8. Key
    // 9 gives 9 / 8 = 1 and 9 % 8 = 1, so byte 1 is 0x02. Key 79 gives byte 9, bit 7, so 0x80.
    EXPECT_EQ(reports[0].report[3 + 1], 0x02); // key 9: byte 1, bit 1
    EXPECT_EQ(reports[1].report[3 + 9], 0x80); // key 79: byte 9, bit 7
    // The report after releasing key 9 still shows key 79 down, because each report carries every
    // key held.
    EXPECT_EQ(reports[2].report[3 + 1], 0x00);
    EXPECT_EQ(reports[2].report[3 + 9], 0x80);
}

// The key bytes as the maker documents them: a column of eight keys a byte on most models, the
// Sticks' keys spread over four bytes; byte 2 carries the program switch in bit 0.
TEST_F(SimulatedKeypadsTest, KeyReportsCarryTheModelsLayoutAndTheProgramSwitch) {
    const struct {
        const char* model;
        int key;
        bool programSwitch;
        size_t byte; // key byte, from report byte 3 on
        uint8_t value;
    } cases[] = {
        {"XK-80", 9, false, 1, 0x02}, {"XK-80", 79, true, 9, 0x80}, {"XK-4", 3, false, 3, 0x01},
        {"XK-8", 5, true, 1, 0x02},   {"XK-8", 7, false, 3, 0x02},  {"XK-16", 6, false, 2, 0x02},
        {"XK-16", 15, true, 3, 0x08},
    };
    // Each case starts from a fresh keypad, sets the switch, then presses one key. For example,
    // XK-16 key 15 must set only 0x08 in key byte 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " key " + std::to_string(c.key));
        keypads().reset();
        ASSERT_EQ(keypads().add(c.model), 0);
        const int32_t handle = dataHandle(0);
        piehid::setDataCallback(handle, recordReport);
        ASSERT_TRUE(keypads().setProgramSwitch(0, c.programSwitch));
        ASSERT_TRUE(keypads().press(0, c.key));
        const std::vector<Received> reports = takeReceived();
        // Setting the switch sends a report of its own, even when it is set to false.
        ASSERT_EQ(reports.size(), 2u) << "the switch's report, then the key's";
        EXPECT_EQ(reports[0].report[2], c.programSwitch ? 1 : 0);
        std::vector<uint8_t> keyBytes(reports[1].report.begin() + 3, reports[1].report.end());
        EXPECT_EQ(reports[1].report[2], c.programSwitch ? 1 : 0);
        EXPECT_EQ(keyBytes[c.byte], c.value);
        // With the expected byte cleared, every key byte must be zero: the count of zeros must
        // equal the number of key bytes.
        keyBytes[c.byte] = 0;
        EXPECT_EQ(std::count(keyBytes.begin(), keyBytes.end(), 0), static_cast<long>(keyBytes.size()));
    }
    // The last keypad added in the loop is the XK-16, so key 16 is one past its last key.
    EXPECT_FALSE(keypads().press(0, 16)) << "the XK-16 Stick has sixteen keys";
}

// The Sticks share one firmware: one backlight bank whose indexes run in rows of eight for six
// keys, so the XK-8's keys 6 and 7 are at 8 and 9; the other indexes and a red bank light nothing.
TEST_F(SimulatedKeypadsTest, TheSticksBacklightIndexesSkipTwoInEachRow) {
    const struct {
        const char* model;
        int keys;
        uint8_t index;
        int key; // -1: none
    } cases[] = {{"XK-16", 16, 0, 0},    {"XK-16", 16, 5, 5},   {"XK-16", 16, 6, -1},  {"XK-16", 16, 7, -1},
                 {"XK-16", 16, 8, 6},    {"XK-16", 16, 13, 11}, {"XK-16", 16, 14, -1}, {"XK-16", 16, 16, 12},
                 {"XK-16", 16, 19, 15},  {"XK-16", 16, 20, -1}, {"XK-16", 16, 33, -1}, {"XK-8", 8, 5, 5},
                 {"XK-8", 8, 6, -1},     {"XK-8", 8, 7, -1},    {"XK-8", 8, 8, 6},     {"XK-8", 8, 9, 7},
                 {"XK-8", 8, 10, -1},    {"XK-4", 4, 3, 3},     {"XK-4", 4, 4, -1}};
    // An index is read as row index / 8 and position index % 8. Positions 6 and 7 light nothing;
    // otherwise the key is row × 6 + position. Index 13 gives 1 × 6 + 5 = 11. Index 20 gives 2 × 6
    // + 4 = 16, past the XK-16's last key, so nothing lights.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " index " + std::to_string(c.index));
        keypads().reset();
        ASSERT_EQ(keypads().add(c.model), 0);
        const int32_t handle = dataHandle(0);
        write(handle, {0, 0xB5, c.index, 1});
        const piehid::SimulatedKeypadState state = keypads().state(0);
        std::vector<int> expected(static_cast<size_t>(c.keys), 0);
        if (c.key >= 0) {
            expected[static_cast<size_t>(c.key)] = 1;
        }
        EXPECT_EQ(state.blue, expected);
        // On the XK-80 this write turns the red bank on. The Sticks have no red bank, so every red
        // entry stays 0.
        write(handle, {0, 0xB6, 1, 255});
        EXPECT_EQ(keypads().state(0).red, std::vector<int>(static_cast<size_t>(c.keys), 0)) << "no red bank";
    }
}

// The XK-68 Jog's jog clicks set and clear bit 7 of key byte 3 (clockwise) or 4; its shuttle's
// at-rest bit, bit 7 of key byte 5, is set in every report while the shuttle is at rest.
TEST_F(SimulatedKeypadsTest, TheXK68JogSendsItsJogAndShuttleBits) {
    ASSERT_EQ(keypads().add("XK-68 Jog"), 0);
    const int32_t handle = dataHandle(0);
    piehid::setDataCallback(handle, recordReport);
    ASSERT_TRUE(keypads().clickJog(0, true));
    ASSERT_TRUE(keypads().clickJog(0, false));
    ASSERT_TRUE(keypads().turnShuttle(0, -2));
    ASSERT_TRUE(keypads().press(0, 0));
    // Shuttle position 8 is refused, and the shuttle stays at -2.
    EXPECT_FALSE(keypads().turnShuttle(0, 8));
    const std::vector<Received> reports = takeReceived();
    // Six reports, in order: the clockwise click set then cleared, the other click set then
    // cleared, the shuttle turn, and the key press. The at-rest bit 0x80 is gone from the last two
    // because the shuttle sits at -2.
    ASSERT_EQ(reports.size(), 6u);
    const std::vector<std::vector<int>> keyBytes3To5 = {{0x80, 0, 0x80}, {0, 0, 0x80}, {0, 0x80, 0x80},
                                                         {0, 0, 0x80},    {0, 0, 0},    {0, 0, 0}};
    for (size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((std::vector<int>{reports[i].report[3 + 3], reports[i].report[3 + 4], reports[i].report[3 + 5]}),
                  keyBytes3To5[i]);
    }
    EXPECT_EQ(reports[5].report[3], 0x01) << "key 0";
    EXPECT_EQ(keypads().state(0).shuttle, -2);
    keypads().reset();
    ASSERT_EQ(keypads().add("XK-80"), 0);
    // Jog calls fail on a model without a jog.
    EXPECT_FALSE(keypads().clickJog(0, true)) << "no jog";
}

// In a mode without key reports (the XK-24's 1028) the data interface has no input report: no
// key report and no descriptor reply come; LEDs still work. A keypad whose open is denied says so
// and takes no writes.
TEST_F(SimulatedKeypadsTest, AKeypadWithoutKeyReportsOrAccessBehavesSo) {
    // Product id 1028 gives the XK-24 a data interface with readLength 0. 1089, the id the XK-80's
    // data record enumerated with, is refused for an XK-24.
    piehid::KeypadOptions silent;
    silent.productId = 1028;
    ASSERT_EQ(keypads().add("XK-24", silent), 0);
    piehid::KeypadOptions locked;
    locked.openDenied = true;
    ASSERT_EQ(keypads().add("XK-80", locked), 1);
    piehid::KeypadOptions other;
    other.productId = 1089;
    EXPECT_EQ(keypads().add("XK-24", other), -1) << "not an XK-24's product id";
    std::vector<XKeysDeviceInfo> records(piehid::kMaxDevices);
    int32_t count = 0;
    ASSERT_EQ(piehid::enumerate(piehid::kVendorId, records.data(), &count), piehid::kSuccess);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(records[1].productId, 1028);
    EXPECT_EQ(records[1].readLength, 0);
    EXPECT_GT(records[1].writeLength, 0);
    EXPECT_GT(records[3].readLength, 0);

    const int32_t handle = dataHandle(0);
    open(handle);
    piehid::setDataCallback(handle, recordReport);
    ASSERT_TRUE(keypads().press(0, 3));
    write(handle, {0, 0xD6});
    write(handle, {0, 0xB1});
    EXPECT_EQ(write(handle, {0, 0xB5, 3, 1}), piehid::kSuccess);
    // The press, the 0xD6 and the 0xB1 bring nothing, because this data interface has no input
    // report. The 0xB5 write still lights blue 3.
    EXPECT_TRUE(takeReceived().empty());
    EXPECT_EQ(keypads().state(0).blue[3], 1);

    const int32_t lockedHandle = dataHandle(1);
    std::string cause;
    EXPECT_EQ(piehid::open(lockedHandle, cause), piehid::kFailed);
    // The cause names the backend, the keypad index and its data interface, then the denial.
    EXPECT_EQ(cause, "simulated/1/data: Permission denied");
    EXPECT_FALSE(keypads().state(1).open);
    // Writes to the keypad whose open was denied fail.
    EXPECT_EQ(write(lockedHandle, {0, 0xB5, 3, 1}), piehid::kFailed);
}

// Asked with 0xB1, the keypad sends its key states now, bit 1 of byte 2 set beside the program
// switch: keys pressed before it was opened show there.
TEST_F(SimulatedKeypadsTest, AKeyReportAskedForTellsTheKeysDownNow) {
    ASSERT_EQ(keypads().add("XK-80", 4), 0);
    ASSERT_TRUE(keypads().press(0, 9));
    ASSERT_TRUE(keypads().setProgramSwitch(0, true));
    // No callback is set yet, so the press and the switch before opening record nothing.
    EXPECT_TRUE(takeReceived().empty()) << "nobody listens yet";
    const int32_t handle = dataHandle(0);
    open(handle);
    piehid::setDataCallback(handle, recordReport);
    ASSERT_TRUE(keypads().press(0, 10));
    const std::vector<Received> sent = takeReceived();
    ASSERT_EQ(sent.size(), 1u);
    // A key change report carries only the program switch bit in byte 2.
    EXPECT_EQ(sent[0].report[2], 1) << "a key change: the program switch alone";

    EXPECT_EQ(write(handle, {0, 0xB1}), piehid::kSuccess);
    const std::vector<Received> asked = takeReceived();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].report[1], 4);
    // The requested report adds bit 1 to the switch's bit 0: 0x02 | 0x01 = 3. Byte 1 is the unit
    // id, 4.
    EXPECT_EQ(asked[0].report[2], 3);
    EXPECT_TRUE(std::equal(asked[0].report.begin() + 3, asked[0].report.end(), sent[0].report.begin() + 3))
        << "keys 9 and 10, as the key change before showed them";
}

TEST_F(SimulatedKeypadsTest, OutputReportsSetLedsBacklightsAndUnitId) {
    ASSERT_EQ(keypads().add("XK-80"), 0);
    const int32_t handle = dataHandle(0);
    open(handle);
    piehid::setDataCallback(handle, recordReport);
    EXPECT_EQ(write(handle, {0, 0xB6, 1, 255}), piehid::kSuccess); // red bank all on
    write(handle, {0, 0xB5, 5, 1});                                // blue 5 on
    write(handle, {0, 0xB5, 80 + 7, 2});                           // red 7 blink
    write(handle, {0, 0xBB, 128, 128});
    write(handle, {0, 0xB4, 75});
    write(handle, {0, 0xBA, 0x80});
    write(handle, {0, 0xBD, 6});
    write(handle, {0, 0xD6});
    const piehid::SimulatedKeypadState state = keypads().state(0);
    EXPECT_TRUE(state.open);
    EXPECT_EQ(state.blue[5], 1);
    EXPECT_EQ(state.blue[4], 0);
    EXPECT_EQ(state.red[7], 2);
    // Red 0 stays at 1 from the bank-wide write. Red 7 alone shows 2, from the 0xB5 write to index
    // 80 + 7.
    EXPECT_EQ(state.red[0], 1);
    EXPECT_EQ(state.intensity[0], 128);
    EXPECT_EQ(state.intensity[1], 128);
    EXPECT_EQ(state.blinkRate, 75);
    EXPECT_EQ(state.shiftIndicator, 1);
    EXPECT_EQ(state.unitId, 6);
    // All eight writes are recorded, including the 0xD6 that brings the one reply taken below.
    EXPECT_EQ(keypads().outputReports(0).size(), 8u);
    // The descriptor reply tells the stored unit id and the firmware version.
    const std::vector<Received> reports = takeReceived();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].report[1], 6);
    // 214 is 0xD6, the request written above.
    EXPECT_EQ(reports[0].report[2], 214);
    EXPECT_EQ(reports[0].report[11], SimulatedKeypads::kFirmwareVersion);
}

TEST_F(SimulatedKeypadsTest, BusyAnswersComeFirstAndLeaveNoTrace) {
    ASSERT_EQ(keypads().add("XK-24"), 0);
    const int32_t handle = dataHandle(0);
    // The next two writes answer kWriteBusy and the third succeeds. writeCalls counts all three,
    // but outputReports holds only the accepted one.
    keypads().answerBusy(0, 2);
    EXPECT_EQ(write(handle, {0, 0xB5, 1, 1}), piehid::kWriteBusy);
    EXPECT_EQ(write(handle, {0, 0xB5, 1, 1}), piehid::kWriteBusy);
    EXPECT_EQ(write(handle, {0, 0xB5, 1, 1}), piehid::kSuccess);
    EXPECT_EQ(keypads().writeCalls(0), 3);
    EXPECT_EQ(keypads().outputReports(0).size(), 1u);
    // A handle that no keypad owns is refused.
    EXPECT_EQ(write(handle + 2, {0, 0xB5, 1, 1}), piehid::kFailed); // no such keypad
}

TEST_F(SimulatedKeypadsTest, ShutdownWaitsForACallbackUnderWayAndEndsTheCallbacks) {
    ASSERT_EQ(keypads().add("XK-8"), 0);
    const int32_t handle = dataHandle(0);
    open(handle);
    piehid::setDataCallback(handle, slowCallback);
    slowCallbackDone = false;
    keypads().press(0, 1);
    // Spins until the callback has started on the backend's thread, so shutdown is called while
    // the callback is sleeping.
    while (slowCallbacks.load() == 0) {
        std::this_thread::yield();
    }
    piehid::shutdown(handle);
    // shutdown returned only after the callback finished its sleep.
    EXPECT_TRUE(slowCallbackDone.load());
    const int calls = slowCallbacks.load();
    // After shutdown, a release reaches no callback, so the call count stays the same and the
    // keypad is closed.
    keypads().release(0, 1);
    keypads().waitUntilDelivered();
    EXPECT_EQ(slowCallbacks.load(), calls);
    EXPECT_FALSE(keypads().state(0).open);
}

// A pulled cable, as the hidapi backend reports one: what was on its way arrives, then one failed
// read, then nothing; the keypad takes no more key changes or writes and is no longer found.
TEST_F(SimulatedKeypadsTest, AnUnpluggedKeypadsReadsFailOnceAndItIsGoneFromThenOn) {
    ASSERT_EQ(keypads().add("XK-80"), 0);
    ASSERT_EQ(keypads().add("XK-24"), 1);
    const int32_t handle = dataHandle(0);
    const int32_t otherHandle = dataHandle(1);
    open(handle);
    piehid::setDataCallback(handle, recordReport);
    piehid::setDataCallback(otherHandle, recordReport);
    ASSERT_TRUE(keypads().press(0, 5));
    ASSERT_TRUE(keypads().unplug(0));
    EXPECT_FALSE(keypads().unplug(0)) << "already unplugged";
    EXPECT_FALSE(keypads().release(0, 5));
    // Raw reports to the unplugged keypad are refused too.
    EXPECT_FALSE(keypads().sendReport(0, {0, 1, 0}));
    EXPECT_TRUE(keypads().press(1, 2)) << "the other keypad stays";
    const std::vector<Received> reports = takeReceived();
    // Three deliveries: the press sent before the unplug, then one failed read with no bytes and
    // kReadFailed as its length, then the other keypad's press.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].handle, handle);
    EXPECT_EQ(reports[0].length, SimulatedKeypads::kReadLength);
    EXPECT_EQ(reports[1].handle, handle);
    EXPECT_EQ(reports[1].length, piehid::kReadFailed);
    EXPECT_TRUE(reports[1].report.empty());
    EXPECT_NE(reports[1].thread, std::this_thread::get_id());
    EXPECT_EQ(reports[2].handle, otherHandle);

    EXPECT_TRUE(keypads().state(0).unplugged);
    EXPECT_EQ(write(handle, {0, 0xB5, 1, 1}), piehid::kFailed);
    EXPECT_TRUE(keypads().outputReports(0).empty());
    // Enumerate now skips keypad 0, so the first data interface found is the XK-24's.
    EXPECT_EQ(dataHandle(0), otherHandle) << "enumerate finds only the keypad still plugged in";
    // Index 2 was never added.
    EXPECT_FALSE(keypads().unplug(2));
}

TEST_F(SimulatedKeypadsTest, RawReportsAreDeliveredAsGiven) {
    ASSERT_EQ(keypads().add("XK-4"), 0);
    const int32_t handle = dataHandle(0);
    piehid::setDataCallback(handle, recordReport);
    // The bytes arrive unchanged, even though they are shorter than kReadLength.
    ASSERT_TRUE(keypads().sendReport(0, {0, 1, 0}));
    const std::vector<Received> reports = takeReceived();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].report, (std::vector<uint8_t>{0, 1, 0}));
}

} // namespace
