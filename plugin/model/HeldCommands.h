#pragma once
#include "XPLMUtilities.h"

#include <cstdint>
#include <vector>

// The X-Plane commands that presses hold, counted per command: several presses, from any devices,
// may hold one. A Continuous command begins at its first hold and ends when its last hold is let
// go: one begin, one end. A Repeat command fires once at its first hold and becomes the one
// repeat, which fires again on every frame from 500 ms on while it is held; a Repeat command held
// later takes the repeat over. Each press keeps its holds in its own record, so a release lets go
// of what its own press holds, never of another's. Main thread only.
class CommandHold {
  public:
    enum Kind { kContinuous, kRepeat };

    CommandHold() = default;
    CommandHold(XPLMCommandRef command, Kind kind);
    ~CommandHold() { letGo(); }
    CommandHold(const CommandHold&) = delete;
    CommandHold& operator=(const CommandHold&) = delete;
    CommandHold(CommandHold&& other) noexcept;
    CommandHold& operator=(CommandHold&& other) noexcept;

    // Once: the command ends, or the repeat stops, when this was its last hold.
    void letGo();
    XPLMCommandRef command() const { return command_; }

  private:
    XPLMCommandRef command_ = nullptr;
    Kind kind_ = kContinuous;
};

// The holds of one press, let go in the order they were taken.
class CommandHolds {
  public:
    void hold(XPLMCommandRef command, CommandHold::Kind kind);
    // Moves the other's holds into these.
    void take(CommandHolds& other);
    // Taken out first: an end may run a command that lets go of every press.
    void letGo();

  private:
    std::vector<CommandHold> holds_;
};

// Once per frame: the repeat fires when it is due.
void fireDueRepeat(int64_t now);
// How many presses hold the command now (either kind).
int countCommandHolds(XPLMCommandRef command);
