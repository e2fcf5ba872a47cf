#pragma once
// How the maker numbers the Sticks' (XK-16, XK-8, XK-4) keys and backlights. The keypad data
// reader, the model table and the simulated keypads all read it here.

// Where a key's state lies in a key report: a key byte, from the first on, and a bit of it.
struct XKeysKeyBit {
    int byte;
    int bit;
};

// Key S is bit S / 4 of key byte S % 4: four key bytes, of which bits 0-3 carry keys.
constexpr int kStickKeyBytes = 4;
constexpr int kStickKeyBitsPerByte = 4;
// One backlight bank, eight LED indexes a row of six keys.
constexpr int kStickBacklightRow = 8;
constexpr int kStickBacklitKeysPerRow = 6;

constexpr XKeysKeyBit stickKeyBit(int key) {
    return {key % kStickKeyBytes, key / kStickKeyBytes};
}

// The key a bit of the key bytes carries, or -1 for a bit that carries none.
constexpr int stickKeyAt(XKeysKeyBit at) {
    const bool carriesKey =
        at.byte >= 0 && at.byte < kStickKeyBytes && at.bit >= 0 && at.bit < kStickKeyBitsPerByte;
    return carriesKey ? kStickKeyBytes * at.bit + at.byte : -1;
}

// Keys 0-5, 6-11 and 12-15 at indexes 0, 8 and 16 on.
constexpr int stickBacklightIndex(int key) {
    return key / kStickBacklitKeysPerRow * kStickBacklightRow + key % kStickBacklitKeysPerRow;
}

// The key a backlight LED index lights, or -1 for an index that lights none.
constexpr int stickBacklitKey(int index) {
    return index >= 0 && index % kStickBacklightRow < kStickBacklitKeysPerRow
               ? index / kStickBacklightRow * kStickBacklitKeysPerRow + index % kStickBacklightRow
               : -1;
}
