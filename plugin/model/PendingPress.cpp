#include "plugin/model/PendingPress.h"

#include "common/Clock.h"
#include "plugin/core/Settings.h"

#include <algorithm>
#include <list>

namespace {

constexpr int64_t kRepeatPeriodMs = 500;

// Created when the library loads; main thread only.
std::list<PendingPress*>& activePresses() {
    static std::list<PendingPress*> presses;
    return presses;
}

bool usesLongPressSet(const ConditionalCommandItem& item) {
    return item.hasLongPress && !item.longPressCommandSet.commands.empty();
}

CommandSet& chosenSet(PendingPress& press) {
    return press.longPress ? press.item->longPressCommandSet : press.item->commandSet;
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
    chosenSet(press).execute(kPhasePress);
    press.state = PendingPress::kStarted;
    press.lastTime = now;
}

void finishPress(PendingPress& press) {
    chosenSet(press).execute(kPhaseRelease);
    press.state = PendingPress::kPressed;
    press.longPress = false;
    press.pressTime = 0;
}

} // namespace

void addPendingPress(PendingPress* press) {
    std::list<PendingPress*>& presses = activePresses();
    if (press != nullptr && std::find(presses.begin(), presses.end(), press) == presses.end()) {
        presses.push_back(press);
    }
}

void processPendingPresses() {
    std::list<PendingPress*>& presses = activePresses();
    const int64_t now = getElapsedMilliSeconds();
    for (auto it = presses.begin(); it != presses.end(); ++it) {
        PendingPress& press = **it;
        if (press.item == nullptr) {
            presses.erase(it);
            return;
        }
        switch (press.state) {
        case PendingPress::kPressed:
            startPress(press, now);
            break;
        case PendingPress::kStarted:
            if (now - press.lastTime > kRepeatPeriodMs) {
                chosenSet(press).execute(kPhaseRepeat);
                press.lastTime = now;
            }
            break;
        case PendingPress::kReleasedEarly:
            press.longPress = press.longPress && usesLongPressSet(*press.item);
            press.state = PendingPress::kReleased;
            chosenSet(press).execute(kPhasePress);
            break;
        case PendingPress::kReleased:
            finishPress(press);
            presses.erase(it);
            return;
        default:
            break;
        }
    }
}

void releasePendingPresses() {
    std::list<PendingPress*>& presses = activePresses();
    while (!presses.empty()) {
        PendingPress* press = presses.front();
        presses.pop_front();
        if (press->item != nullptr &&
            (press->state == PendingPress::kStarted || press->state == PendingPress::kReleased)) {
            finishPress(*press);
        }
        press->state = PendingPress::kPressed;
        press->longPress = false;
    }
}

void removePendingPress(PendingPress* press) {
    activePresses().remove(press);
}

size_t countPendingPresses() {
    return activePresses().size();
}
