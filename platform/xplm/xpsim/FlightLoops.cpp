#include "xpsim/FlightLoops.h"

#include "xpsim/CurrentPlugin.h"

#include <algorithm>
#include <cmath>

namespace xpsim {
namespace {
constexpr double kTimeTolerance = 1e-9;
}

FlightLoop* FlightLoops::create(const XPLMCreateFlightLoop_t& params, XPLMPluginID plugin, bool legacy) {
    if (params.callbackFunc == nullptr) {
        return nullptr;
    }
    auto loop = std::make_unique<FlightLoop>();
    loop->callback = params.callbackFunc;
    loop->refcon = params.refcon;
    loop->phase = params.phase;
    loop->plugin = plugin;
    loop->legacy = legacy;
    handles_.insert(loop.get());
    loops_.push_back(std::move(loop));
    return loops_.back().get();
}

FlightLoop* FlightLoops::fromHandle(const void* handle) const {
    if (handle == nullptr || handles_.count(handle) == 0) {
        return nullptr;
    }
    auto* loop = static_cast<FlightLoop*>(const_cast<void*>(handle));
    return loop->destroyed ? nullptr : loop;
}

FlightLoop* FlightLoops::findLegacy(XPLMFlightLoop_f callback, void* refcon) const {
    for (const auto& loop : loops_) {
        if (loop->legacy && !loop->destroyed && loop->callback == callback && loop->refcon == refcon) {
            return loop.get();
        }
    }
    return nullptr;
}

void FlightLoops::destroy(FlightLoop& loop) {
    loop.destroyed = true;
    loop.scheduled = false;
    if (!running_) {
        freeDestroyed();
    }
}

void FlightLoops::schedule(FlightLoop& loop, float interval, bool relativeToNow, int64_t frame, double now) {
    const bool fromNow = relativeToNow || loop.lastCallFrame == 0;
    if (interval == 0.0f || std::isnan(interval)) {
        loop.scheduled = false;
    } else if (interval < 0.0f) {
        const auto frames = std::max<int64_t>(1, static_cast<int64_t>(-interval));
        loop.scheduled = true;
        loop.byFrames = true;
        loop.dueFrame = (fromNow ? frame : loop.lastCallFrame) + frames;
    } else {
        loop.scheduled = true;
        loop.byFrames = false;
        loop.dueTime = (fromNow ? now : loop.lastCallTime) + static_cast<double>(interval);
    }
}

bool FlightLoops::isDue(const FlightLoop& loop, int64_t frame, double now) const {
    if (loop.destroyed || !loop.scheduled) {
        return false;
    }
    return loop.byFrames ? frame >= loop.dueFrame : now + kTimeTolerance >= loop.dueTime;
}

void FlightLoops::runLoop(FlightLoop& loop, int64_t frame, double now, double frameSeconds) {
    const double sinceLastCall = loop.lastCallFrame == 0 ? frameSeconds : now - loop.lastCallTime;
    loop.lastCallTime = now;
    loop.lastCallFrame = frame;
    loop.scheduled = false;
    float next = 0.0f;
    {
        CurrentPlugin::Scope scope(loop.plugin);
        next = loop.callback(static_cast<float>(sinceLastCall), static_cast<float>(frameSeconds),
                             static_cast<int>(frame), loop.refcon);
    }
    // The answer overrides any scheduling the callback did for its own loop; a loop that
    // destroyed itself stays destroyed.
    if (!loop.destroyed) {
        schedule(loop, next, true, frame, now);
    }
}

void FlightLoops::runFrame(int64_t frame, double now, double frameSeconds,
                           const std::function<bool(XPLMPluginID)>& isAwake) {
    std::vector<FlightLoop*> snapshot;
    for (auto phase : {xplm_FlightLoop_Phase_BeforeFlightModel, xplm_FlightLoop_Phase_AfterFlightModel}) {
        for (const auto& loop : loops_) {
            const bool inPhase = (loop->phase == xplm_FlightLoop_Phase_BeforeFlightModel) ==
                                 (phase == xplm_FlightLoop_Phase_BeforeFlightModel);
            if (inPhase) {
                snapshot.push_back(loop.get());
            }
        }
    }
    running_ = true;
    for (FlightLoop* loop : snapshot) {
        if (isDue(*loop, frame, now) && isAwake(loop->plugin)) {
            runLoop(*loop, frame, now, frameSeconds);
        }
    }
    running_ = false;
    freeDestroyed();
}

void FlightLoops::removeAllOf(XPLMPluginID plugin) {
    for (auto& loop : loops_) {
        if (loop->plugin == plugin) {
            loop->destroyed = true;
        }
    }
    if (!running_) {
        freeDestroyed();
    }
}

std::vector<const FlightLoop*> FlightLoops::allOf(XPLMPluginID plugin) const {
    std::vector<const FlightLoop*> owned;
    for (const auto& loop : loops_) {
        if (loop->plugin == plugin && !loop->destroyed) {
            owned.push_back(loop.get());
        }
    }
    return owned;
}

size_t FlightLoops::count() const {
    return static_cast<size_t>(
        std::count_if(loops_.begin(), loops_.end(), [](const auto& loop) { return !loop->destroyed; }));
}

void FlightLoops::freeDestroyed() {
    for (const auto& loop : loops_) {
        if (loop->destroyed) {
            handles_.erase(loop.get());
        }
    }
    loops_.erase(
        std::remove_if(loops_.begin(), loops_.end(), [](const auto& loop) { return loop->destroyed; }),
        loops_.end());
}

void FlightLoops::clear() {
    loops_.clear();
    handles_.clear();
    running_ = false;
}

} // namespace xpsim
