#include "plugin/model/CommandSet.h"

#include "plugin/base/MessageBoxes.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/model/ExpressiveCommand.h"
#include "plugin/model/KeyModelServices.h"

namespace {

const char* const kCommandModeNames[kCommandModeCount] = {"Single", "Continuous", "Repeat", "System",
                                                          "Expressive"};

bool isXPlaneMode(int mode) {
    return mode == kModeSingle || mode == kModeContinuous || mode == kModeRepeat;
}

// True when the command ran something.
bool runExpressive(const KeyCommand& command, bool keyDown) {
    ExpressiveCommand* expressive = lookUpExpressiveCommand(command.name);
    if (expressive == nullptr) {
        if (keyDown) {
            showMessageBox("ERROR", "Unable to find expressive command: %s", command.name.c_str());
        }
        return false;
    }
    if (keyDown || expressive->DualTrigger) {
        expressive->evaluate(keyDown);
    }
    return true;
}

// True when the command ran something.
bool runPressPhase(KeyCommand& command) {
    if (isXPlaneMode(command.mode) && command.handle == nullptr) {
        return false;
    }
    switch (command.mode) {
    case kModeSingle:
    case kModeRepeat:
        XPLMCommandOnce(command.handle);
        return true;
    case kModeContinuous:
        if (!command.active) {
            XPLMCommandBegin(command.handle);
            command.active = true;
        }
        return true;
    case kModeSystem:
        startSystemCommand(command.name);
        return true;
    case kModeExpressive:
        return runExpressive(command, true);
    default:
        return false;
    }
}

void runRepeatPhase(KeyCommand& command) {
    if (command.mode == kModeRepeat && command.handle != nullptr) {
        XPLMCommandOnce(command.handle);
    }
}

// The press half, with the release half recorded as a copy. True when the command ran something.
bool runRecordedExpressive(const KeyCommand& command, DualTriggerReleases& releases) {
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

void runReleasePhase(KeyCommand& command, bool expressiveRecorded) {
    if (command.mode == kModeContinuous) {
        command.release();
    } else if (command.mode == kModeExpressive && !expressiveRecorded) {
        runExpressive(command, false);
    }
}

// Taken out first: a release half that reloads may release the press again.
void runRecordedReleases(DualTriggerReleases& releases) {
    DualTriggerReleases due;
    due.swap(releases);
    for (const std::unique_ptr<ExpressiveCommand>& command : due) {
        command->evaluateHalf(false);
    }
}

} // namespace

KeyCommand& KeyCommand::operator=(const KeyCommand& other) {
    if (this != &other) {
        release();
        handle = other.handle;
        name = other.name;
        mode = other.mode;
    }
    return *this;
}

KeyCommand::KeyCommand(KeyCommand&& other) noexcept
    : handle(other.handle), name(std::move(other.name)), mode(other.mode), active(other.active) {
    other.active = false;
    if (heldRepeatCommand().command == &other) {
        heldRepeatCommand().command = this;
    }
}

KeyCommand& KeyCommand::operator=(KeyCommand&& other) noexcept {
    if (this != &other) {
        release();
        handle = other.handle;
        name = std::move(other.name);
        mode = other.mode;
        active = other.active;
        other.active = false;
        if (heldRepeatCommand().command == &other) {
            heldRepeatCommand().command = this;
        }
    }
    return *this;
}

KeyCommand::~KeyCommand() {
    release();
}

void KeyCommand::release() {
    if (heldRepeatCommand().command == this) {
        heldRepeatCommand() = HeldRepeatCommand{};
    }
    if (active && mode == kModeContinuous && handle != nullptr) {
        XPLMCommandEnd(handle);
    }
    active = false;
}

void CommandSet::execute(int phase, DualTriggerReleases* releases) {
    bool ran = false;
    for (KeyCommand& command : commands) {
        if (phase == kPhasePress && releases != nullptr && command.mode == kModeExpressive) {
            ran = runRecordedExpressive(command, *releases) || ran;
        } else if (phase == kPhasePress) {
            ran = runPressPhase(command) || ran;
        } else if (phase == kPhaseRepeat) {
            runRepeatPhase(command);
        } else if (phase == kPhaseRelease) {
            runReleasePhase(command, releases != nullptr);
        }
    }
    if (phase == kPhaseRelease && releases != nullptr) {
        runRecordedReleases(*releases);
    }
    if (phase == kPhasePress && ran && !staticSpeech.empty() && GlobalSettings().enableCommandSpeech) {
        speakLater(staticSpeech);
    }
}

void CommandSet::releaseActiveCommands() {
    for (KeyCommand& command : commands) {
        command.release();
    }
}

void CommandSet::reset() {
    commands.clear();
    speechSet.clear();
    staticSpeech.clear();
}

const char* const* getCommandModeNames(int& count) {
    count = kCommandModeCount;
    return kCommandModeNames;
}

HeldRepeatCommand& heldRepeatCommand() {
    static HeldRepeatCommand held;
    return held;
}
