/*
 * Declares the C interface for flight loops: callbacks the host runs once per frame or after an
 * interval, whose float answer schedules the next run. Two schemes sit side by side. In one,
 * callbacks are registered and addressed by the pair of function pointer and refcon. In the other,
 * flight loops are created from an XPLMCreateFlightLoop_t and then scheduled or destroyed through
 * the opaque XPLMFlightLoopID that creation answers.
 */
#pragma once
// Flight loops: callbacks X-Plane calls once per frame or after a given time.
#include "XPLMDefs.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { xplm_FlightLoop_Phase_BeforeFlightModel = 0, xplm_FlightLoop_Phase_AfterFlightModel = 1 };
typedef int XPLMFlightLoopPhaseType;

typedef void* XPLMFlightLoopID;

// The answer schedules the next call: > 0 seconds, < 0 frames, 0 stop.
typedef float (*XPLMFlightLoop_f)(float inElapsedSinceLastCall, float inElapsedTimeSinceLastFlightLoop,
                                  int inCounter, void* inRefcon);

// Its phase field takes one of the xplm_FlightLoop_Phase values above.
typedef struct {
    int structSize;
    XPLMFlightLoopPhaseType phase;
    XPLMFlightLoop_f callbackFunc;
    void* refcon;
} XPLMCreateFlightLoop_t;

XPLM_API float XPLMGetElapsedTime(void);
XPLM_API int XPLMGetCycleNumber(void);

XPLM_API void XPLMRegisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, float inInterval, void* inRefcon);
XPLM_API void XPLMUnregisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, void* inRefcon);
XPLM_API void XPLMSetFlightLoopCallbackInterval(XPLMFlightLoop_f inFlightLoop, float inInterval,
                                                int inRelativeToNow, void* inRefcon);

XPLM_API XPLMFlightLoopID XPLMCreateFlightLoop(XPLMCreateFlightLoop_t* inParams);
XPLM_API void XPLMDestroyFlightLoop(XPLMFlightLoopID inFlightLoopID);
XPLM_API void XPLMScheduleFlightLoop(XPLMFlightLoopID inFlightLoopID, float inInterval, int inRelativeToNow);

#ifdef __cplusplus
}
#endif
