#pragma once
#include "XPLMUtilities.h"

#include <cstdint>
#include <string>
#include <vector>

enum KeyCommandMode {
    kModeSingle = 0,
    kModeContinuous = 1,
    kModeRepeat = 2,
    kModeSystem = 3,
    kModeExpressive = 4
};

enum CommandPhase { kPhasePress = 0, kPhaseRepeat = 1, kPhaseRelease = 2 };

// One command of a key: an X-Plane command (handle found by name), a program or an expressive
// command, run by its mode.
struct KeyCommand {
    XPLMCommandRef handle = nullptr;
    std::string name;
    int mode = kModeSingle;
    // A Begin or a repeat of this command is under way.
    bool active = false;
};

// The ordered commands a press runs.
class CommandSet {
  public:
    // Runs every command for the phase by its mode.
    void execute(int phase);
    // Ends every begun Continuous command and clears the active flags.
    void releaseActiveCommands();
    void reset();

    std::vector<KeyCommand> commands;
    std::string staticSpeech;
};

// The Repeat-mode command of the X-keys key being held. A command set that releases its
// commands forgets it, so it never points into a reset or destroyed key.
struct HeldRepeatCommand {
    KeyCommand* command = nullptr;
    int64_t start = 0;
};
HeldRepeatCommand& heldRepeatCommand();
