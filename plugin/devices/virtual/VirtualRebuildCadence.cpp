/*
 * Decides each frame whether a keypad rebuilds. The counter starts at 500, so the first call
 * rebuilds at once.
 */
#include "plugin/devices/virtual/VirtualRebuildCadence.h"

bool VirtualRebuildCadence::next(bool mouseHeld, int updateRate) {
    if (mouseHeld) {
        held = true;
        return true;
    }
    if (held) {
        held = false;
        return true;
    }
    ++counter;
    if (counter > updateRate) {
        counter = 0;
        return true;
    }
    return false;
}
