#include "plugin/model/CommandSet.h"

#include "plugin/core/Settings.h"
#include "plugin/core/Speech.h"

namespace {

// True when the command ran something.
bool runPressPhase(KeyCommand& command) {
    if (command.handle == nullptr) {
        return false;
    }
    switch (command.mode) {
    case kModeSingle:
    case kModeRepeat:
        XPLMCommandOnce(command.handle);
        return true;
    case kModeContinuous:
        XPLMCommandBegin(command.handle);
        command.active = true;
        return true;
    default:
        return false;
    }
}

void runRepeatPhase(KeyCommand& command) {
    if (command.handle != nullptr && command.mode == kModeRepeat) {
        XPLMCommandOnce(command.handle);
    }
}

void runReleasePhase(KeyCommand& command) {
    if (command.handle != nullptr && command.mode == kModeContinuous) {
        XPLMCommandEnd(command.handle);
        command.active = false;
    }
}

} // namespace

void CommandSet::execute(int phase) {
    bool ran = false;
    for (KeyCommand& command : commands) {
        if (phase == kPhasePress) {
            ran = runPressPhase(command) || ran;
        } else if (phase == kPhaseRepeat) {
            runRepeatPhase(command);
        } else if (phase == kPhaseRelease) {
            runReleasePhase(command);
        }
    }
    if (phase == kPhasePress && ran && !staticSpeech.empty() && GlobalSettings().enableCommandSpeech) {
        setPendingSpeech(nullptr, staticSpeech);
    }
}

HeldRepeatCommand& heldRepeatCommand() {
    static HeldRepeatCommand held;
    return held;
}

void CommandSet::releaseActiveCommands() {
    for (KeyCommand& command : commands) {
        if (heldRepeatCommand().command == &command) {
            heldRepeatCommand() = HeldRepeatCommand{};
        }
        if (command.active && command.handle != nullptr && command.mode == kModeContinuous) {
            XPLMCommandEnd(command.handle);
        }
        command.active = false;
    }
}

void CommandSet::reset() {
    releaseActiveCommands();
    commands.clear();
    staticSpeech.clear();
}
