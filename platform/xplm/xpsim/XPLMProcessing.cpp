// The SDK's flight-loop functions.
#include "XPLMProcessing.h"

#include "xpsim/CurrentPlugin.h"
#include "xpsim/SimClock.h"
#include "xpsim/Simulator.h"

using xpsim::sim;

namespace {
void noteDuplicate(XPLMFlightLoop_f callback, void* refcon, XPLMPluginID plugin) {
    for (const xpsim::FlightLoop* loop : sim().loops.allOf(plugin)) {
        if (loop->callback == callback && loop->refcon == refcon) {
            sim().reportDuplicate(plugin, "a flight loop");
            return;
        }
    }
}

void schedule(xpsim::FlightLoop& loop, float interval, bool relativeToNow) {
    sim().loops.schedule(loop, interval, relativeToNow, sim().frame, xpsim::simClock().seconds());
}
} // namespace

XPLM_API int XPLMGetCycleNumber(void) {
    return static_cast<int>(sim().frame);
}

XPLM_API void XPLMRegisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, float inInterval,
                                             void* inRefcon) {
    XPLMCreateFlightLoop_t params{sizeof(XPLMCreateFlightLoop_t), xplm_FlightLoop_Phase_AfterFlightModel,
                                  inFlightLoop, inRefcon};
    noteDuplicate(inFlightLoop, inRefcon, xpsim::CurrentPlugin::id());
    if (auto* loop = sim().loops.create(params, xpsim::CurrentPlugin::id(), true)) {
        schedule(*loop, inInterval, true);
    }
}

XPLM_API void XPLMUnregisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, void* inRefcon) {
    if (auto* loop = sim().loops.findLegacy(inFlightLoop, inRefcon)) {
        sim().loops.destroy(*loop);
    }
}

XPLM_API void XPLMSetFlightLoopCallbackInterval(XPLMFlightLoop_f inFlightLoop, float inInterval,
                                                int inRelativeToNow, void* inRefcon) {
    if (auto* loop = sim().loops.findLegacy(inFlightLoop, inRefcon)) {
        schedule(*loop, inInterval, inRelativeToNow != 0);
    }
}

XPLM_API XPLMFlightLoopID XPLMCreateFlightLoop(XPLMCreateFlightLoop_t* inParams) {
    if (inParams == nullptr || inParams->structSize < static_cast<int>(sizeof(XPLMCreateFlightLoop_t))) {
        return nullptr;
    }
    noteDuplicate(inParams->callbackFunc, inParams->refcon, xpsim::CurrentPlugin::id());
    return sim().loops.create(*inParams, xpsim::CurrentPlugin::id(), false);
}

XPLM_API void XPLMDestroyFlightLoop(XPLMFlightLoopID inFlightLoopID) {
    if (auto* loop = sim().loops.fromHandle(inFlightLoopID)) {
        sim().loops.destroy(*loop);
    }
}

XPLM_API void XPLMScheduleFlightLoop(XPLMFlightLoopID inFlightLoopID, float inInterval, int inRelativeToNow) {
    if (auto* loop = sim().loops.fromHandle(inFlightLoopID)) {
        schedule(*loop, inInterval, inRelativeToNow != 0);
    }
}
