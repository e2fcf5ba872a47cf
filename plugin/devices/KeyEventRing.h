#pragma once
#include "plugin/devices/OverflowKeyReleases.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

// One key change on its way from a keypad to the frame loop: the device that made it
// (KeySources.h), the unit and shift it maps to now, the key and whether it went down.
struct KeyEvent {
    int unit = 0;
    std::atomic<bool> full{false};
    int key = 0;
    int shift = 0;
    int pressed = 0;
    int source = 0;
};

// The ring between the keypads (the HID thread and the virtual keypads on the main thread) and
// the frame loop. Producers take turns under a lock; an entry's full flag is published after its
// fields, and the consumer clears it only when done with the entry.
class KeyEventRing {
  public:
    static constexpr size_t kSize = 300;

    // False when the slot at the write position is still full: the event is dropped, except a
    // release, which is kept aside in its turn (a press before it may have begun something).
    bool push(int source, int unit, int key, int shift, int pressed);
    // The entry at the read position when it is full, else none; the entry stays in the ring
    // until its full flag is cleared.
    KeyEvent* pop();
    // Consumer only: a release kept aside whose turn has come (every event pushed before it was
    // taken), to be taken before the next pop; false when there is none.
    bool takeOverflowRelease(OverflowRelease& release);
    // Consumer only: frees every entry waiting, as if each were taken and done with, and forgets
    // the releases kept aside behind them.
    void drop();
    // Frees every entry and starts both positions at 0; only while no device thread produces.
    void clear();

  private:
    std::mutex producerMutex_;
    std::array<KeyEvent, kSize> entries_;
    size_t writeIndex_ = 0;
    size_t readIndex_ = 0;
    uint64_t pushed_ = 0; // producers, under the lock
    uint64_t taken_ = 0;  // the consumer
    OverflowKeyReleases overflow_;
};

KeyEventRing& keyEventRing();
bool pushKeyEvent(int source, int unit, int key, int shift, int pressed);
KeyEvent* popKeyEvent();
bool takeOverflowKeyRelease(OverflowRelease& release);
void dropKeyEvents();
