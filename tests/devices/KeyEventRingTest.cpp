#include "XKeysFixture.h"

#include <atomic>
#include <thread>

namespace {

using KeyEventRingThreadTest = XKeysFixture;

// The keypads' thread and a virtual keypad (main thread) fill the ring while the main thread
// takes events: every event arrives whole, once and in its producer's order. The keypad waits
// while more than 100 of its events are untaken, so that the ring never overflows.
TEST_F(KeyEventRingThreadTest, BothProducersAndTheConsumerKeepEveryEventWhole) {
    constexpr int kChanges = 3000;
    constexpr int kInjections = 3000;
    plug("XK-128");
    open();
    std::atomic<int> takenFromKeypad{0};
    std::thread keypad([&] {
        for (int i = 0; i < kChanges; ++i) {
            while (i - takenFromKeypad.load() > 100) {
                std::this_thread::yield();
            }
            const int key = (i / 2) % 128;
            (i % 2 == 0) ? keypads().press(0, key) : keypads().release(0, key);
        }
    });
    int injected = 0;
    int fromWindow = 0;
    while (takenFromKeypad.load() < kChanges || fromWindow < kInjections) {
        if (injected < kInjections) {
            injectKeyEvent(0, 7, injected % 256, 1);
            ++injected;
        }
        while (KeyEvent* event = popKeyEvent()) {
            if (event->unit == 0) {
                const int n = takenFromKeypad.load();
                ASSERT_EQ(event->key, (n / 2) % 128);
                ASSERT_EQ(event->pressed, n % 2 == 0 ? 1 : 0);
                takenFromKeypad.store(n + 1);
            } else {
                ASSERT_EQ(event->unit, 7);
                ASSERT_EQ(event->key, fromWindow % 256);
                ASSERT_EQ(event->pressed, 1);
                ++fromWindow;
            }
            ASSERT_EQ(event->shift, 0);
            event->full.store(false, std::memory_order_release);
        }
    }
    keypad.join();
    keypads().waitUntilDelivered();
    EXPECT_EQ(popKeyEvent(), nullptr);
}

} // namespace
