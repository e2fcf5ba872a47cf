#pragma once
// The user's and other aircraft.
#include "XPLMDefs.h"

#ifdef __cplusplus
extern "C" {
#endif

#define XPLM_USER_AIRCRAFT 0

// outFileName holds 256 bytes, outPath 512; index 0 is the user's aircraft.
XPLM_API void XPLMGetNthAircraftModel(int inIndex, char* outFileName, char* outPath);
XPLM_API void XPLMCountAircraft(int* outTotalAircraft, int* outActiveAircraft, XPLMPluginID* outController);

#ifdef __cplusplus
}
#endif
