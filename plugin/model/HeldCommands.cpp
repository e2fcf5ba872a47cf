/*
 * Keeps one table of hold counts per command and kind and turns first and last holds into begin,
 * end, once and repeat calls. A CommandHold takes one count when built and gives it back once; a
 * move passes the count on and empties the source. fireDueRepeat must run each frame for the
 * repeat to fire again.
 */
#include "plugin/model/HeldCommands.h"

#include "common/Clock.h"

#include <map>
#include <utility>

namespace {

constexpr int64_t kRepeatDelayMs = 500;

struct Repeat {
    XPLMCommandRef command = nullptr;
    int64_t start = 0;
};

struct Holders {
    // Keyed by command and kind, so one command held both ways keeps two counts; an entry is
    // erased when its count reaches zero.
    std::map<std::pair<XPLMCommandRef, int>, int> counts;
    Repeat repeat;
};

// Made when the library loads, so it outlives every hold: a press record in an object made later
// (a manager, a test's world) lets go of its holds in its destructor, which may run at exit.
Holders table;

Holders& holders() {
    return table;
}

int& countOf(XPLMCommandRef command, CommandHold::Kind kind) {
    return holders().counts[{command, kind}];
}

void takeHold(XPLMCommandRef command, CommandHold::Kind kind) {
    // held is the count before this hold, so 0 marks the first.
    const int held = countOf(command, kind)++;
    if (kind == CommandHold::kContinuous) {
        if (held == 0) {
            XPLMCommandBegin(command);
        }
    } else if (holders().repeat.command != command) {
        // A command that is not already the repeat fires now and takes the slot, restarting the
        // delay; a press on the current repeat only adds to its count.
        holders().repeat = Repeat{command, getElapsedMilliSeconds()};
        XPLMCommandOnce(command);
    }
}

void dropHold(XPLMCommandRef command, CommandHold::Kind kind) {
    int& held = countOf(command, kind);
    if (--held > 0) {
        return;
    }
    // Last hold gone: the repeat slot is cleared only while this command still owns it.
    holders().counts.erase({command, kind});
    if (kind == CommandHold::kContinuous) {
        XPLMCommandEnd(command);
    } else if (holders().repeat.command == command) {
        holders().repeat = Repeat{};
    }
}

} // namespace

CommandHold::CommandHold(XPLMCommandRef command, Kind kind) : kind_(kind) {
    if (command != nullptr) {
        takeHold(command, kind);
        command_ = command;
    }
}

CommandHold::CommandHold(CommandHold&& other) noexcept
    : command_(std::exchange(other.command_, nullptr)), kind_(other.kind_) {}

CommandHold& CommandHold::operator=(CommandHold&& other) noexcept {
    if (this != &other) {
        letGo();
        command_ = std::exchange(other.command_, nullptr);
        kind_ = other.kind_;
    }
    return *this;
}

void CommandHold::letGo() {
    if (XPLMCommandRef command = std::exchange(command_, nullptr)) {
        dropHold(command, kind_);
    }
}

void CommandHolds::hold(XPLMCommandRef command, CommandHold::Kind kind) {
    // Taken before it is listed: the begin may run a command that lets go of this press.
    CommandHold taken(command, kind);
    holds_.push_back(std::move(taken));
}

void CommandHolds::take(CommandHolds& other) {
    for (CommandHold& hold : other.holds_) {
        holds_.push_back(std::move(hold));
    }
    other.holds_.clear();
}

void CommandHolds::letGo() {
    std::vector<CommandHold> due;
    // A hold taken while these ends run goes into the fresh holds_, not into due.
    due.swap(holds_);
    for (CommandHold& hold : due) {
        hold.letGo();
    }
}

void fireDueRepeat(int64_t now) {
    const Repeat& repeat = holders().repeat;
    // Strictly past the delay: from a start of 1000 ms it first refires at 1501, then on every
    // call.
    if (repeat.command != nullptr && now - repeat.start > kRepeatDelayMs) {
        XPLMCommandOnce(repeat.command);
    }
}

int countCommandHolds(XPLMCommandRef command) {
    int count = 0;
    for (const auto& [key, held] : holders().counts) {
        count += key.first == command ? held : 0;
    }
    return count;
}
