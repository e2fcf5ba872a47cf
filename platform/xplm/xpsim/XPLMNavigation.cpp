// The SDK's navigation-database functions over the simulator's small table.
#include "XPLMNavigation.h"

#include "xpsim/Simulator.h"

#include <cstdio>

using xpsim::sim;

XPLM_API XPLMNavRef XPLMGetFirstNavAid(void) {
    return sim().navaids.first();
}

XPLM_API XPLMNavRef XPLMGetNextNavAid(XPLMNavRef inNavAidRef) {
    return sim().navaids.next(inNavAidRef);
}

XPLM_API XPLMNavRef XPLMFindFirstNavAidOfType(XPLMNavType inType) {
    return sim().navaids.firstOfType(inType);
}

XPLM_API XPLMNavRef XPLMFindLastNavAidOfType(XPLMNavType inType) {
    return sim().navaids.lastOfType(inType);
}

// Null fragments and null position or frequency pointers pass straight to the table's own find.
XPLM_API XPLMNavRef XPLMFindNavAid(const char* inNameFragment, const char* inIDFragment, float* inLat,
                                   float* inLon, int* inFrequency, XPLMNavType inType) {
    return sim().navaids.find(inNameFragment, inIDFragment, inLat, inLon, inFrequency, inType);
}

XPLM_API void XPLMGetNavAidInfo(XPLMNavRef inRef, XPLMNavType* outType, float* outLatitude,
                                float* outLongitude, float* outHeight, int* outFrequency, float* outHeading,
                                char* outID, char* outName, char* outReg) {
    // An unknown reference falls back to a default NavAid, so every requested output still gets a
    // value.
    const xpsim::NavAid* navaid = sim().navaids.get(inRef);
    const xpsim::NavAid none{};
    const xpsim::NavAid& n = navaid != nullptr ? *navaid : none;
    if (outType != nullptr) {
        *outType = n.type;
    }
    if (outLatitude != nullptr) {
        *outLatitude = n.latitude;
    }
    if (outLongitude != nullptr) {
        *outLongitude = n.longitude;
    }
    if (outHeight != nullptr) {
        *outHeight = n.height;
    }
    if (outFrequency != nullptr) {
        *outFrequency = n.frequency;
    }
    if (outHeading != nullptr) {
        *outHeading = n.heading;
    }
    if (outID != nullptr) {
        // snprintf always terminates, so the ID is cut to 31 characters and the name to 255.
        std::snprintf(outID, 32, "%s", n.id.c_str());
    }
    if (outName != nullptr) {
        std::snprintf(outName, 256, "%s", n.name.c_str());
    }
    // The region flag is written as a single byte, 1 or 0.
    if (outReg != nullptr) {
        *outReg = n.inLocalRegion ? 1 : 0;
    }
}
