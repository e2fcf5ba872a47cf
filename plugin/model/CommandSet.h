#pragma once
#include "plugin/model/ConditionalSpeechSet.h"
#include "plugin/model/HeldCommands.h"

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
// Repeat), a program (System) or an expressive command, run by its mode. What a press of it
// holds lives in the press's own record (HeldCommands.h), never here: the command may be edited,
// copied or destroyed while held.
struct KeyCommand {
    KeyCommand() = default;
    KeyCommand(XPLMCommandRef commandHandle, std::string commandName, int commandMode)
        : handle(commandHandle), name(std::move(commandName)), mode(commandMode) {}

    XPLMCommandRef handle = nullptr;
    std::string name;
    int mode = kModeSingle;
};

// The Dual Trigger expressive commands whose press half a press ran, each a copy of its own: the
// release half runs from the copy, whatever became of the lists meanwhile, and another press of
// the same command has its own.
using DualTriggerReleases = std::vector<std::unique_ptr<ExpressiveCommand>>;

// What one press of a command set began and its release ends: the Continuous commands it holds
// and the Dual Trigger commands whose release half is due.
struct CommandSetPress {
    CommandHolds holds;
    DualTriggerReleases dualTriggerReleases;
};

// The ordered commands a press runs, with what is spoken after them.
class CommandSet {
  public:
    // Runs every command for the phase (press, repeat, release) by its mode; after a press that
    // ran something the Static Speech becomes the pending speech when command speech is on. A
    // press records in its record what its release ends; the release runs from that record alone
    // (and empties it), whatever became of the set meanwhile.
    void execute(int phase, CommandSetPress& press);
    // Commands gone, Speech Set cleared, Static Speech empty.
    void reset();
    bool empty() const { return commands.empty(); }

    std::vector<KeyCommand> commands;
    ConditionalSpeechSet speechSet;
    std::string staticSpeech;
};

// The display names of the five modes ("Single", ..., "Expressive"), in mode order.
const char* const* getCommandModeNames(int& count);
