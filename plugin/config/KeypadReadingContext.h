#pragma once

class KeyPadKey;

// What the key-part readers need to know about the keypad configuration being read: the file's
// "Json Version" (0 when it has none) to upgrade older files, and the key whose parts are being
// read, whose datarefs older label segments borrow. Main thread only.

// The format version written today. Outside a keypad configuration read (the Stream Deck
// configuration reuses the key-part readers) the context holds it, so nothing is upgraded.
constexpr unsigned kKeypadJsonVersion = 3;

unsigned readingJsonVersion();
void setReadingJsonVersion(unsigned version);

// Sets the version for the reads of one file and puts back the one before when it ends.
class ReadingVersionScope {
  public:
    explicit ReadingVersionScope(unsigned version);
    ~ReadingVersionScope();
    ReadingVersionScope(const ReadingVersionScope&) = delete;
    ReadingVersionScope& operator=(const ReadingVersionScope&) = delete;

  private:
    unsigned previous;
};

// The key being read, or null outside a key read.
KeyPadKey* keyBeingRead();

// Makes a key the key being read for the guard's lifetime; the previous one (normally none)
// comes back when the guard ends, so no later reader sees a key that may be gone.
class KeyBeingReadGuard {
  public:
    explicit KeyBeingReadGuard(KeyPadKey& key);
    ~KeyBeingReadGuard();
    KeyBeingReadGuard(const KeyBeingReadGuard&) = delete;
    KeyBeingReadGuard& operator=(const KeyBeingReadGuard&) = delete;

  private:
    KeyPadKey* previous;
};
