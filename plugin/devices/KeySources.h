#pragma once

// The devices whose key changes go through the key event ring, each numbered as the source of its
// events: the X-keys slots 0 to 7, then the virtual keypads by their number. A press's record is
// found by its source and key, whatever unit that device maps to by the time of its release.
constexpr int kXKeysSourceCount = 8;
constexpr int kVirtualKeypadSourceCount = 8;
constexpr int kKeySourceCount = kXKeysSourceCount + kVirtualKeypadSourceCount;

constexpr int virtualKeypadSource(int number) {
    return kXKeysSourceCount + number;
}

constexpr bool isKeySource(int source) {
    return source >= 0 && source < kKeySourceCount;
}
