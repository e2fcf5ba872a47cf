/*
 * Runs a key's commands in three phases. A press runs each command by its mode, recording held
 * Continuous commands and copies of Dual Trigger expressive commands in the press record. A repeat
 * runs the Repeat-mode commands again. A release ends what that record holds.
 */
#include "plugin/model/CommandSet.h"

#include "plugin/base/MessageBoxes.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/model/ExpressiveCommand.h"
#include "plugin/model/KeyModelServices.h"

namespace {

const char* const kCommandModeNames[kCommandModeCount] = {"Single", "Continuous", "Repeat", "System",
                                                          "Expressive"};

// These three modes use an X-Plane command handle.
bool isXPlaneMode(int mode) {
    return mode == kModeSingle || mode == kModeContinuous || mode == kModeRepeat;
}

// The press half, with the release half recorded as a copy. True when the command ran something.
bool runExpressivePress(const KeyCommand& command, DualTriggerReleases& releases) {
    ExpressiveCommand* expressive = lookUpExpressiveCommand(command.name);
    if (expressive == nullptr) {
        showMessageBox("ERROR", "Unable to find expressive command: %s", command.name.c_str());
        return false;
    }
    expressive->evaluateHalf(true);
    if (expressive->DualTrigger) {
        releases.push_back(std::make_unique<ExpressiveCommand>(*expressive));
    }
    return true;
}

// True when the command ran something.
bool runPressPhase(const KeyCommand& command, CommandSetPress& press) {
    // A command in one of these modes that has no handle is skipped without a message.
    if (isXPlaneMode(command.mode) && command.handle == nullptr) {
        return false;
    }
    switch (command.mode) {
    case kModeSingle:
    case kModeRepeat:
        XPLMCommandOnce(command.handle);
        return true;
    case kModeContinuous:
        press.holds.hold(command.handle, CommandHold::kContinuous);
        return true;
    case kModeSystem:
        startSystemCommand(command.name);
        return true;
    case kModeExpressive:
        return runExpressivePress(command, press.dualTriggerReleases);
    default:
        return false;
    }
}

void runRepeatPhase(const KeyCommand& command) {
    // Only Repeat-mode commands act in the repeat phase.
    if (command.mode == kModeRepeat && command.handle != nullptr) {
        XPLMCommandOnce(command.handle);
    }
}

// Taken out first: a release half that reloads may release the press again.
void runReleasePhase(CommandSetPress& press) {
    press.holds.letGo();
    DualTriggerReleases due;
    due.swap(press.dualTriggerReleases);
    for (const std::unique_ptr<ExpressiveCommand>& command : due) {
        command->evaluateHalf(false);
    }
}

} // namespace

void CommandSet::execute(int phase, CommandSetPress& press) {
    if (phase == kPhaseRelease) {
        runReleasePhase(press);
        return;
    }
    bool ran = false;
    for (const KeyCommand& command : commands) {
        if (phase == kPhasePress) {
            // The call comes before "|| ran", so every command runs even after one has already
            // succeeded.
            ran = runPressPhase(command, press) || ran;
        } else if (phase == kPhaseRepeat) {
            runRepeatPhase(command);
        }
    }
    // Speech is queued only after a press in which at least one command ran.
    if (phase == kPhasePress && ran && !staticSpeech.empty() && GlobalSettings().enableCommandSpeech) {
        speakLater(staticSpeech);
    }
}

void CommandSet::reset() {
    commands.clear();
    speechSet.clear();
    staticSpeech.clear();
}

const char* const* getCommandModeNames(int& count) {
    // Reports the mode count and returns the names indexed by mode.
    count = kCommandModeCount;
    return kCommandModeNames;
}
