#pragma once
#include <array>
#include <atomic>
#include <mutex>

// One key change on its way from a keypad to the frame loop.
struct KeyEvent {
    int unit = 0;
    std::atomic<bool> full{false};
    int key = 0;
    int shift = 0;
    int pressed = 0;
};

// The ring between the keypads (the HID thread and the virtual keypads on the main thread) and
// the frame loop. Producers take turns under a lock; an entry's full flag is published after its
// fields, and the consumer clears it only when done with the entry.
class KeyEventRing {
  public:
    static constexpr size_t kSize = 300;

    // False when the slot at the write position is still full: the event is dropped.
    bool push(int unit, int key, int shift, int pressed);
    // The entry at the read position when it is full, else none; the entry stays in the ring
    // until its full flag is cleared.
    KeyEvent* pop();
    // Consumer only: frees every entry waiting, as if each were taken and done with.
    void drop();
    // Frees every entry and starts both positions at 0; only while no device thread produces.
    void clear();

  private:
    std::mutex producerMutex_;
    std::array<KeyEvent, kSize> entries_;
    size_t writeIndex_ = 0;
    size_t readIndex_ = 0;
};

KeyEventRing& keyEventRing();
bool pushKeyEvent(int unit, int key, int shift, int pressed);
KeyEvent* popKeyEvent();
void dropKeyEvents();
