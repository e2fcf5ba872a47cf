#pragma once
#include "plugin/model/ConditionalSpeechSet.h"

#include "XPLMUtilities.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ExpressiveCommand;

enum KeyCommandMode {
    kModeSingle = 0,
    kModeContinuous = 1,
    kModeRepeat = 2,
    kModeSystem = 3,
    kModeExpressive = 4
};
constexpr int kCommandModeCount = 5;

enum CommandPhase { kPhasePress = 0, kPhaseRepeat = 1, kPhaseRelease = 2 };

// One command of a key: an X-Plane command (handle found by name for Single, Continuous and
// Repeat), a program (System) or an expressive command, run by its mode. A begun Continuous
// command always gets its end: when the record is released, reassigned or destroyed. Copies
// start idle; a move takes the begun state (and the held Repeat command) along.
struct KeyCommand {
    KeyCommand() = default;
    KeyCommand(XPLMCommandRef commandHandle, std::string commandName, int commandMode, bool isActive = false)
        : handle(commandHandle), name(std::move(commandName)), mode(commandMode), active(isActive) {}
    KeyCommand(const KeyCommand& other) : handle(other.handle), name(other.name), mode(other.mode) {}
    KeyCommand& operator=(const KeyCommand& other);
    KeyCommand(KeyCommand&& other) noexcept;
    KeyCommand& operator=(KeyCommand&& other) noexcept;
    ~KeyCommand();

    // Ends a begun Continuous command, clears the active flag and forgets the held Repeat
    // command when it is this one.
    void release();

    XPLMCommandRef handle = nullptr;
    std::string name;
    int mode = kModeSingle;
    // A Begin or a repeat of this command is under way.
    bool active = false;
};

// The Dual Trigger expressive commands whose press half a press ran, each a copy of its own: the
// release half runs from the copy, whatever became of the lists meanwhile, and another press of
// the same command has its own.
using DualTriggerReleases = std::vector<std::unique_ptr<ExpressiveCommand>>;

// The ordered commands a press runs, with what is spoken after them.
class CommandSet {
  public:
    // Runs every command for the phase (press, repeat, release) by its mode; after a press that
    // ran something the Static Speech becomes the pending speech when command speech is on.
    // With releases, a press records its Dual Trigger commands there and a release runs (and
    // empties) them instead of looking its expressive commands up again.
    void execute(int phase, DualTriggerReleases* releases = nullptr);
    // Ends every begun Continuous command and clears the active flags.
    void releaseActiveCommands();
    // Commands gone (begun ones ended first), Speech Set cleared, Static Speech empty.
    void reset();
    bool empty() const { return commands.empty(); }

    std::vector<KeyCommand> commands;
    ConditionalSpeechSet speechSet;
    std::string staticSpeech;
};

// The display names of the five modes ("Single", ..., "Expressive"), in mode order.
const char* const* getCommandModeNames(int& count);

// The Repeat-mode command of the X-keys key being held. A command that is released, moved or
// destroyed updates it, so it never points into a reset or destroyed key.
struct HeldRepeatCommand {
    KeyCommand* command = nullptr;
    int64_t start = 0;
};
HeldRepeatCommand& heldRepeatCommand();
