#include "plugin/devices/KeyEventRing.h"

bool KeyEventRing::push(int source, int unit, int key, int shift, int pressed) {
    std::lock_guard<std::mutex> lock(producerMutex_);
    KeyEvent& entry = entries_[writeIndex_];
    if (entry.full.load(std::memory_order_acquire)) {
        return pressed == 0 && overflow_.keep(source, key, pushed_);
    }
    entry.source = source;
    entry.unit = unit;
    entry.key = key;
    entry.shift = shift;
    entry.pressed = pressed;
    entry.full.store(true, std::memory_order_release);
    writeIndex_ = (writeIndex_ + 1) % kSize;
    ++pushed_;
    return true;
}

KeyEvent* KeyEventRing::pop() {
    KeyEvent& entry = entries_[readIndex_];
    if (!entry.full.load(std::memory_order_acquire)) {
        return nullptr;
    }
    readIndex_ = (readIndex_ + 1) % kSize;
    ++taken_;
    return &entry;
}

bool KeyEventRing::takeOverflowRelease(OverflowRelease& release) {
    return overflow_.takeDue(taken_, release);
}

void KeyEventRing::drop() {
    // One round of the ring at most: what a producer adds meanwhile waits for the next call.
    for (size_t taken = 0; taken < kSize; ++taken) {
        KeyEvent* entry = pop();
        if (entry == nullptr) {
            break;
        }
        entry->full.store(false, std::memory_order_release);
    }
    overflow_.dropDue(taken_);
}

void KeyEventRing::clear() {
    std::lock_guard<std::mutex> lock(producerMutex_);
    for (KeyEvent& entry : entries_) {
        entry.full.store(false, std::memory_order_release);
    }
    writeIndex_ = 0;
    readIndex_ = 0;
    pushed_ = 0;
    taken_ = 0;
    overflow_.clear();
}

KeyEventRing& keyEventRing() {
    static KeyEventRing ring;
    return ring;
}

bool pushKeyEvent(int source, int unit, int key, int shift, int pressed) {
    return keyEventRing().push(source, unit, key, shift, pressed);
}

KeyEvent* popKeyEvent() {
    return keyEventRing().pop();
}

bool takeOverflowKeyRelease(OverflowRelease& release) {
    return keyEventRing().takeOverflowRelease(release);
}

void dropKeyEvents() {
    keyEventRing().drop();
}
