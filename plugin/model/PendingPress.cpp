#include "plugin/model/PendingPress.h"

#include "common/Clock.h"
#include "plugin/base/Logging.h"
#include "plugin/base/NeverDestroyed.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/model/ExpressiveCommand.h"

#include <algorithm>
#include <exception>
#include <list>
#include <vector>

namespace {

constexpr int64_t kRepeatPeriodMs = 500;

// Main thread only. Never destroyed, so records destroyed late still find it.
std::list<PendingPress*>& activePresses() {
    static NeverDestroyed<std::list<PendingPress*>> presses;
    return presses.get();
}

bool isListed(const PendingPress* press) {
    const std::list<PendingPress*>& presses = activePresses();
    return std::find(presses.begin(), presses.end(), press) != presses.end();
}

void unlist(PendingPress* press) {
    activePresses().remove(press);
}

bool usesLongPressSet(const ConditionalCommandItem& item) {
    return item.hasLongPress && !item.longPressCommandSet.empty();
}

CommandSet& chosenSet(PendingPress& press) {
    return press.longPress ? press.item->longPressCommandSet : press.item->commandSet;
}

void runDueRelease(PendingPress& press) {
    CommandSet* begun = press.begunSet;
    press.begunSet = nullptr;
    if (begun != nullptr) {
        begun->execute(kPhaseRelease, press.begun);
    }
}

// Runs the press phase of a set. The set counts as begun before it runs, so a release forced
// while it runs (a command that reloads the configuration) ends what it began. False when the
// press left the list meanwhile; what it took after that is let go at once.
bool runPressPhase(PendingPress& press, CommandSet& set) {
    press.begunSet = &set;
    set.execute(kPhasePress, press.begun);
    if (!isListed(&press)) {
        press.begun.holds.letGo();
        return false;
    }
    return true;
}

void startPress(PendingPress& press, int64_t now) {
    if (usesLongPressSet(*press.item)) {
        if (now - press.pressTime <= GlobalSettings().longPressDelay) {
            return;
        }
        press.longPress = true;
    } else {
        press.longPress = false;
    }
    if (runPressPhase(press, chosenSet(press))) {
        press.state = PendingPress::kStarted;
        press.lastTime = now;
    }
}

void repeatPress(PendingPress& press, int64_t now) {
    if (now - press.lastTime > kRepeatPeriodMs) {
        press.lastTime = now;
        CommandSet& set = press.begunSet != nullptr ? *press.begunSet : chosenSet(press);
        set.execute(kPhaseRepeat, press.begun);
    }
}

// A press released before it started: its press phase now, its release on the next frame.
void startReleasedPress(PendingPress& press) {
    press.longPress = press.longPress && usesLongPressSet(*press.item);
    press.state = PendingPress::kReleased;
    runPressPhase(press, chosenSet(press));
}

void finishPress(PendingPress& press) {
    runDueRelease(press);
    press.state = PendingPress::kPressed;
    press.longPress = false;
    press.pressTime = 0;
}

// True when the press left the list.
bool advancePress(PendingPress& press, int64_t now) {
    if (press.item == nullptr) {
        runDueRelease(press);
        unlist(&press);
        return true;
    }
    switch (press.state) {
    case PendingPress::kPressed:
        runDueRelease(press); // pressed again before its release ran
        startPress(press, now);
        return false;
    case PendingPress::kStarted:
        repeatPress(press, now);
        return false;
    case PendingPress::kReleasedEarly:
        runDueRelease(press);
        startReleasedPress(press);
        return false;
    case PendingPress::kReleased:
        finishPress(press);
        unlist(&press);
        return true;
    default:
        return false;
    }
}

void takeOff(PendingPress& press) {
    try {
        runDueRelease(press);
    } catch (const std::exception& e) {
        logMessage("[ERROR] Releasing a Stream Deck press failed: %s", e.what());
    } catch (...) {
        logMessage("[ERROR] Releasing a Stream Deck press failed");
    }
    press.state = PendingPress::kPressed;
    press.longPress = false;
    unlist(&press);
}

} // namespace

PendingPress::~PendingPress() {
    if (begunSet != nullptr || isListed(this)) {
        takeOff(*this);
    }
}

void appendActivePress(const ConditionalCommandItem* item, PendingPress* press) {
    if (item == nullptr || press == nullptr) {
        return;
    }
    runDueRelease(*press);
    press->item = std::make_unique<ConditionalCommandItem>(*item);
    press->pressTime = getElapsedMilliSeconds();
    addPendingPress(press);
}

void addPendingPress(PendingPress* press) {
    if (press != nullptr && !isListed(press)) {
        activePresses().push_back(press);
    }
}

void processPendingPresses() {
    const int64_t now = getElapsedMilliSeconds();
    const std::vector<PendingPress*> snapshot(activePresses().begin(), activePresses().end());
    for (PendingPress* press : snapshot) {
        // A command run for an earlier press may have released or removed this one.
        if (isListed(press) && advancePress(*press, now)) {
            return;
        }
    }
}

void letGoOfPendingPresses() {
    while (!activePresses().empty()) {
        takeOff(*activePresses().front());
    }
}

void letGoOfPendingPress(PendingPress* press) {
    if (press != nullptr && isListed(press)) {
        takeOff(*press);
    }
}

std::size_t countPendingPresses() {
    return activePresses().size();
}

bool isPendingPressListed(const PendingPress* press) {
    return isListed(press);
}
