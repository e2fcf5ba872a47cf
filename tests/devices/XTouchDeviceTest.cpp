/*
 * Tests a single XTouchDevice against the simulated X-Touch Mini at port 0, with no plugin around
 * it. SetUp clears the process-wide simulated devices, builds a host, reopens the log and plugs
 * one device. Each test then calls open() or openAndSettle() before it drives the device. Sends
 * are checked by reading and clearing what port 0 received. Input is checked by draining the
 * device's queue. Log lines are flushed from the MIDI thread before they are counted. The last
 * tests run XTouchInputQueue alone, pushing from a producer thread against a bound of 201
 * messages.
 */
#include "platform/midi/SimulatedXTouch.h"
#include "plugin/base/Logging.h"
#include "plugin/base/MainThread.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "xpsim/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Messages = std::vector<midi::Message>;

// One XTouchDevice on a simulated X-Touch Mini, without the rest of the plugin.
class XTouchDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The simulated devices are a singleton that lives for the whole process, so whatever an
        // earlier test plugged in is removed before this test adds its own device at index 0.
        xtouches().reset();
        host = std::make_unique<xpsim::Host>();
        // As the plugin's start does: a plugin stopped earlier in this process closed the log.
        recordMainThread();
        openLog();
        setLogName("Tovenal");
        ResetSettings();
        // This becomes device index 0, the index that open(), takeReceived() and every state(0)
        // check rely on.
        xtouches().add("X-TOUCH MINI");
    }

    void TearDown() override {
        // The device is destroyed first, while port 0 and the host still exist, so the messages it
        // sends on closing reach the simulator.
        device.reset();
        xtouches().reset();
        ResetSettings();
        host.reset();
    }

    void open() {
        // Device and ports both use index 0. Waiting for delivery lets any reply to the opening
        // messages reach the device before the test looks at it.
        device = std::make_unique<XTouchDevice>(0);
        device->openPorts(0);
        xtouches().waitUntilDelivered();
    }

    // Opened, with the LEDs that opening switched off already sent.
    void openAndSettle() {
        open();
        // Opening marks LEDs as changed. Sending them here and discarding what arrived leaves the
        // tests only their own messages to check.
        device->sendLeds(false);
        takeReceived();
    }

    static midi::SimulatedXTouchMinis& xtouches() { return midi::SimulatedXTouchMinis::instance(); }

    static Messages takeReceived() {
        // Reading and then clearing means each call returns only what port 0 received since the
        // previous call.
        Messages messages = xtouches().received(0);
        xtouches().clearReceived(0);
        return messages;
    }

    // With the lines of the MIDI thread the next frame would write.
    int countLogged(const std::string& text) const {
        writeQueuedLogLines();
        const std::vector<std::string> lines = host->logLines();
        // The plugin writes each line as "Tovenal: " followed by the text, so only whole, exact
        // lines are counted.
        return static_cast<int>(std::count(lines.begin(), lines.end(), "Tovenal: " + text));
    }

    std::vector<XTouchRawMessage> drain() {
        std::vector<XTouchRawMessage> messages;
        XTouchRawMessage message = 0;
        // Pops until the queue is empty and keeps the messages in queue order.
        while (device->inputQueue.pop(message)) {
            messages.push_back(message);
        }
        return messages;
    }

    std::unique_ptr<xpsim::Host> host;
    std::unique_ptr<XTouchDevice> device;
};

TEST_F(XTouchDeviceTest, OpeningAsksForTheIdSwitchesToMcModeAndDarkensTheRings) {
    xtouches().sendRaw(0, {0xF0, 0x40, 0x41, 0x42, 0x60, 5, 0, 0, 0, 0, 0, 0, 0, 0xF7}); // no port yet: lost
    xtouches().waitUntilDelivered();
    open();
    // Opening sends two system-exclusive messages, then two note-ons, then one control change per
    // ring. The ring controls run from 0x30 to 0x37, each with value 0; ring 7, for example, is
    // 0x30 + 7 = 0x37.
    Messages expected = {{0xF0, 0x40, 0x41, 0x42, 0x51, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7},
                         {0xF0, 0x40, 0x41, 0x42, 0x59, 1, 0, 0, 0, 0, 0, 0, 0, 0xF7},
                         {0x90, 84, 127},
                         {0x90, 85, 0}};
    for (uint8_t ring = 0; ring < 8; ++ring) {
        expected.push_back({0xB0, static_cast<uint8_t>(0x30 + ring), 0});
    }
    EXPECT_EQ(takeReceived(), expected);
    EXPECT_TRUE(device->isAttached());
    EXPECT_TRUE(device->mcMode);
    EXPECT_NE(device->configuration, nullptr);
    EXPECT_TRUE(drain().empty()) << "the id reply is not queued";
}

TEST_F(XTouchDeviceTest, TheIdReplyAndStoredIdTravelBothWays) {
    open();
    // sendDeviceId carries the stored id out to the device, and the id reply carries byte 5 back
    // in, so deviceId goes from 0 back to 6.
    device->deviceId = 6;
    device->sendDeviceId();
    EXPECT_EQ(xtouches().state(0).id, 6);
    device->deviceId = 0;
    xtouches().sendRaw(0, {0xF0, 0x40, 0x41, 0x42, 0x51, 6, 0, 0, 0, 0, 0, 0, 0, 0xF7});
    xtouches().waitUntilDelivered();
    EXPECT_EQ(device->deviceId, 6);
}

TEST_F(XTouchDeviceTest, McModeSendsOnlyTheShownLayersLedButtonsAndRings) {
    openAndSettle();
    device->setLed(8, 1);  // position 8: note 89
    device->setLed(9, 2);  // blink: velocity 1
    device->setLed(3, 1);  // a push button: never sent in MC mode
    device->setLed(32, 1); // layer B
    device->setRing(9, 7); // layer B's ring
    device->setRing(2, 11);
    device->sendLeds(false);
    // Only LED positions 8 and 9 and ring 2 are sent. Ring 2 becomes control 0x30 + 2 = 0x32 with
    // value 11. Push button 3, LED 32 and ring 9 are held back.
    EXPECT_EQ(takeReceived(), (Messages{{0x90, 89, 127}, {0x90, 90, 1}, {0xB0, 0x32, 11}}));
    EXPECT_TRUE(device->ledChanged[32]) << "kept for when layer B shows";
    // LED 32 sends note 89, the same note as LED 8. Layer B's LEDs sit 24 indices above layer A's.
    device->layer = 1;
    device->sendLeds(false);
    const Messages layerB = takeReceived(); // with layer B's LEDs that opening switched off
    ASSERT_EQ(layerB.size(), 16u);
    EXPECT_EQ(layerB[0], (midi::Message{0x90, 89, 127}));
    // With no changes since the last send, a second send produces nothing.
    device->sendLeds(false);
    EXPECT_TRUE(takeReceived().empty());
    // sendRing sends at once. Ring 9 is layer B's second ring, so it goes out as control 0x30 + 9
    // − 8 = 0x31.
    device->sendRing(9, 7);
    EXPECT_EQ(takeReceived(), (Messages{{0xB0, 0x31, 7}}));
}

TEST_F(XTouchDeviceTest, StandardModeSendsNoteOnForOnAndNoteOffForOffAndBlink) {
    openAndSettle();
    // The first send after the switch empties out what MC mode held back; its output is discarded.
    device->mcMode = false;
    device->sendLeds(false); // what MC mode kept back
    takeReceived();
    device->setLed(3, 1);
    device->setLed(40, 2);
    device->setLed(41, 0);
    device->sendLeds(false);
    // In standard mode the LED index is the note on channel 0x0A. "On" becomes a note-on with
    // velocity 1. Blink and off both become a note-off with velocity 0.
    EXPECT_EQ(takeReceived(), (Messages{{0x9A, 3, 1}, {0x8A, 40, 0}, {0x8A, 41, 0}}));
    device->sendLeds(false);
    EXPECT_TRUE(takeReceived().empty()) << "nothing changed";
    // A forced send resends everything whether or not it changed: 48 LED messages plus 8 ring
    // messages.
    device->sendLeds(true);
    EXPECT_EQ(takeReceived().size(), 48u + 8u);
}

TEST_F(XTouchDeviceTest, AHundredFailedSendsAreReportedThenSilenceUntilASuccess) {
    std::vector<std::string> boxes;
    // Each message box is recorded as "title: text" instead of being shown.
    setMessageBoxOpener(
        [&](const MessageBoxRequest& request) { boxes.push_back(request.title + ": " + request.text); });
    open();
    xtouches().failSends(0, true);
    // Of 150 failing sends, the first 100 are logged one by one. Then a single "Too many" line is
    // logged, and the last 50 add nothing.
    for (int i = 0; i < 150; ++i) {
        device->sendNote(89, 1);
    }
    EXPECT_EQ(countLogged("Unexpected error writing to MIDI device"), 100);
    EXPECT_EQ(countLogged("Too many unexpected errors writing to MIDI device"), 1);
    // The box opens from a flight loop, so frames must run before it is recorded.
    ensureMessageBoxFlightLoop();
    host->runFrames(2);
    EXPECT_EQ(boxes,
              (std::vector<std::string>{"X-Touch Error: Too many unexpected errors writing to MIDI device"}));
    xtouches().failSends(0, false);
    // A single successful send resets the error count to zero, so the next failure is logged again
    // as the 101st line.
    device->sendNote(89, 1);
    EXPECT_EQ(device->writeErrorCount, 0);
    xtouches().failSends(0, true);
    device->sendNote(89, 1);
    EXPECT_EQ(countLogged("Unexpected error writing to MIDI device"), 101)
        << "one success starts the count again";
    // The recording opener captures locals of this test, so it is removed before they go out of
    // scope.
    setMessageBoxOpener(nullptr);
}

TEST_F(XTouchDeviceTest, TheCallbackQueuesControlsAndWarnsOnceAboutMalformedMessages) {
    open();
    for (const midi::Message& message :
         {midi::Message{0xB0, 16, 1}, midi::Message{}, midi::Message{0xB0, 16}, midi::Message{0x90, 0x80, 1},
          midi::Message{0xF8}, midi::Message{0x9A, 3, 127}}) {
        // An empty message is sent as a lone status byte. Only the first and the last entries are
        // full three-byte messages with data bytes below 0x80, and only those two are queued.
        xtouches().sendRaw(0, message.empty() ? midi::Message{0x90} : message);
    }
    // Called directly with a null message, the callback adds nothing: the queue still holds
    // exactly two entries.
    onXTouchMidiInput(0.0, nullptr, device.get());
    xtouches().waitUntilDelivered();
    const std::vector<XTouchRawMessage> queued = drain();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0], packXTouchMessage(std::vector<uint8_t>{0xB0, 16, 1}.data(), 3));
    EXPECT_EQ(queued[1], packXTouchMessage(std::vector<uint8_t>{0x9A, 3, 127}.data(), 3));
    EXPECT_EQ(countLogged(
                  "[WARNING] X-Touch Mini device 0 sent a malformed MIDI message; such messages are ignored"),
              1);
}

TEST_F(XTouchDeviceTest, AFullQueueDropsWhatComesAfter201Messages) {
    open();
    // 300 identical turns arrive. The queue keeps the first 201 and drops the other 99.
    for (int i = 0; i < 300; ++i) {
        xtouches().sendRaw(0, {0xB0, 16, 1});
    }
    xtouches().waitUntilDelivered();
    EXPECT_EQ(drain().size(), 201u);
}

// Unplugged: the first send that fails finds it gone and logs nothing; nothing is sent to it after,
// at its close neither.
TEST_F(XTouchDeviceTest, ASendThatFindsTheDeviceGoneEndsTheSendsWithoutALine) {
    openAndSettle();
    ASSERT_TRUE(xtouches().unplug(0));
    for (int i = 0; i < 150; ++i) {
        device->sendNote(89, 1);
    }
    device->setLed(9, 1);
    device->sendLeds(true);
    // The first failed send marks the device as gone. The later sends, the forced LED send and the
    // close then send nothing, so the simulator counts one refused send.
    EXPECT_TRUE(device->isKnownGone());
    device.reset();
    EXPECT_EQ(xtouches().state(0).refusedSends, 1);
    EXPECT_EQ(countLogged("Unexpected error writing to MIDI device"), 0);
    EXPECT_EQ(countLogged("Too many unexpected errors writing to MIDI device"), 0);
}

TEST_F(XTouchDeviceTest, ClosingDarkensTheDeviceAndReturnsToStandardModeUnlessKept) {
    open();
    device->setLed(8, 1);
    device->sendLeds(false);
    // Closing turns off LED 8, leaves MC mode and closes both ports.
    device.reset();
    midi::SimulatedXTouchState state = xtouches().state(0);
    EXPECT_FALSE(state.mcMode);
    EXPECT_EQ(state.mcLeds[8], 0);
    EXPECT_FALSE(state.inputOpen);
    EXPECT_FALSE(state.outputOpen);
    // With keepMackieMode set, a second open and close leaves the device in MC mode.
    GlobalSettings().keepMackieMode = true;
    open();
    device.reset();
    EXPECT_TRUE(xtouches().state(0).mcMode);
}

TEST_F(XTouchDeviceTest, ANoCallbackRunsAfterTheDeviceClosed) {
    open();
    std::atomic<bool> sending{true};
    std::atomic<int> sent{0};
    // The sender keeps sending to port 0 and counts each send until it is told to stop.
    std::thread sender([&] {
        while (sending) {
            xtouches().sendRaw(0, {0xB0, 16, 1});
            ++sent;
            std::this_thread::yield();
        }
    });
    // Callbacks run while the device closes, and messages still come after it closed.
    const auto sentSoFar = [&sent](int count) {
        // Returns once `count` more sends have happened after the call.
        const int from = sent;
        while (sent < from + count) {
            std::this_thread::yield();
        }
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits for 100 deliveries, so the close happens while callbacks are running. The deadline
    // only limits a hang.
    while (xtouches().deliveredCount() < 100 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_GE(xtouches().deliveredCount(), 100) << "the device's callback was running before the close";
    device.reset(); // a callback into the deleted device would be caught by the sanitizers
    // This is the delivered count right after the close. 100 more sends follow, and an unchanged
    // count at the end shows that none of them was delivered.
    const int delivered = xtouches().deliveredCount();
    sentSoFar(100);
    sending = false;
    sender.join();
    xtouches().waitUntilDelivered();
    EXPECT_EQ(xtouches().deliveredCount(), delivered);
}

// The LED thread clears a changed flag before it reads the state: whatever the main thread stores
// last reaches the device, however the two threads interleave.
TEST_F(XTouchDeviceTest, TheLastStoredStateReachesTheDeviceWhileTheLedThreadSends) {
    XTouchManager manager;
    // The manager opens its devices and runs its own LED thread. The loop below stores from this
    // thread while that thread sends.
    manager.openDevices();
    ASSERT_EQ(manager.deviceCount(), 1);
    XTouchDevice& shown = *manager.devices[0];
    for (int round = 0; round < 2000; ++round) {
        // Over 2000 rounds, LEDs 8 to 23 cycle through states 0, 1 and 2, and rings 0 to 7 take
        // the round number truncated to a byte.
        shown.setLed(8 + round % 16, round % 3);
        shown.setRing(round % 8, static_cast<uint8_t>(round));
    }
    shown.setLed(8, 1);
    shown.setRing(0, 99);
    // A lost store never shows: the minute bounds only that failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto showsStored = [&shown](const midi::SimulatedXTouchState& state) {
        bool all = state.rings[0] == 99;
        for (int led = 8; led < 24; ++led) {
            const int stored = shown.ledStates[static_cast<size_t>(led)];
            // A stored 1 or 2 must show as itself; any other stored value must show as 0.
            all = all && state.mcLeds[static_cast<size_t>(led)] == (stored == 1 || stored == 2 ? stored : 0);
        }
        return all;
    };
    midi::SimulatedXTouchState state = xtouches().state(0);
    while (!showsStored(state) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state = xtouches().state(0);
    }
    EXPECT_EQ(state.mcLeds[8], 1);
    EXPECT_EQ(state.rings[0], 99);
    for (int led = 9; led < 24; ++led) {
        EXPECT_EQ(state.mcLeds[static_cast<size_t>(led)], shown.ledStates[static_cast<size_t>(led)]) << led;
    }
}

// The n-th message of a stream: a numbered turn, or every 50th a button's release (velocity 0, as
// the device sends it), which a full queue keeps aside instead of refusing.
XTouchRawMessage numberedMessage(XTouchRawMessage n) {
    if (n % 50 == 0) {
        // Only the second byte is shifted in, so the third byte, the velocity, is 0. For n = 100
        // the note is kXTouchMcNotes[2].
        return 0x90 | XTouchRawMessage{kXTouchMcNotes[(n / 50) % kXTouchMcNotes.size()]} << 8;
    }
    // Shifting n above the status byte gives every turn a different value, so a lost or reordered
    // message breaks the comparison.
    return 0xB0 | n << 8;
}

TEST(XTouchInputQueueTest, OneProducerAndOneConsumerPassEveryMessageInOrder) {
    XTouchInputQueue queue;
    constexpr XTouchRawMessage kCount = 200000;
    std::thread producer([&] {
        for (XTouchRawMessage n = 1; n <= kCount;) {
            // A full queue refuses the push, and the producer yields and retries the same n, so no
            // number is skipped.
            if (queue.push(numberedMessage(n))) {
                ++n;
            } else {
                std::this_thread::yield();
            }
        }
    });
    XTouchRawMessage expected = 1;
    while (expected <= kCount) {
        XTouchRawMessage value = 0;
        if (queue.pop(value)) {
            // Checks strict order, including where each every-50th release lands between the
            // turns.
            ASSERT_EQ(value, numberedMessage(expected));
            ++expected;
        }
    }
    producer.join();
    XTouchRawMessage none = 0;
    EXPECT_FALSE(queue.pop(none));
}

XTouchRawMessage xtouchBytes(std::vector<uint8_t> bytes) {
    return packXTouchMessage(bytes.data(), bytes.size());
}

// Past the bound turns are dropped, a button release never: kept aside, it comes once every
// message pushed before it was taken, whichever mode the device sent it in.
TEST(XTouchInputQueueTest, AReleasePastTheBoundComesInItsTurn) {
    const XTouchRawMessage turn = xtouchBytes({0xB0, 16, 1});
    const XTouchRawMessage laterTurn = xtouchBytes({0xB0, 17, 1});
    // One release is an MC note-on with velocity 0 at note 89; the other is a standard-mode
    // note-off on channel 0x0A. Each gets a fresh queue.
    for (const XTouchRawMessage release : {xtouchBytes({0x90, 89, 0}), xtouchBytes({0x8A, 40, 0})}) {
        auto queue = std::make_unique<XTouchInputQueue>();
        int accepted = 0;
        for (int i = 0; i < 205; ++i) {
            accepted += queue->push(turn) ? 1 : 0;
        }
        // 205 turns pushed, 201 accepted: the bound.
        EXPECT_EQ(accepted, 201);
        // Past the bound the release is still accepted, but a turn pushed right after it is
        // refused.
        EXPECT_TRUE(queue->push(release));
        EXPECT_FALSE(queue->push(turn));
        std::vector<XTouchRawMessage> taken;
        XTouchRawMessage message = 0;
        // Taking 100 messages makes room for more.
        for (int i = 0; i < 100 && queue->pop(message); ++i) {
            taken.push_back(message);
        }
        // Room again: what comes now is queued behind the release.
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(queue->push(laterTurn));
        }
        while (queue->pop(message)) {
            taken.push_back(message);
        }
        // 201 turns, then the release, then the 3 later turns. The 4 refused turns and the one
        // refused after the release never appear.
        std::vector<XTouchRawMessage> expected(201, turn);
        expected.push_back(release);
        expected.insert(expected.end(), 3, laterTurn);
        EXPECT_EQ(taken, expected);
    }
}

} // namespace
