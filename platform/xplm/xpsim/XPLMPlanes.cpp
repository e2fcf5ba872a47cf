// The SDK's aircraft functions: the user's aircraft lives in the X-Plane folder.
#include "XPLMPlanes.h"

#include "xpsim/Simulator.h"

#include <cstdio>

using xpsim::sim;

XPLM_API void XPLMGetNthAircraftModel(int inIndex, char* outFileName, char* outPath) {
    std::string file;
    std::string path;
    // Only the user-aircraft index with a non-empty aircraft path produces data; any other index
    // yields empty strings. From "Aircraft/C172/c172.acf" the file name becomes "c172.acf", and
    // the path is root() followed by the whole relative path.
    if (inIndex == XPLM_USER_AIRCRAFT && !sim().aircraft.empty()) {
        const auto& aircraft = sim().aircraft;
        const auto slash = aircraft.rfind('/');
        file = slash == std::string::npos ? aircraft : aircraft.substr(slash + 1);
        path = sim().root() + aircraft;
    }
    if (outFileName != nullptr) {
        std::snprintf(outFileName, 256, "%s", file.c_str());
    }
    if (outPath != nullptr) {
        std::snprintf(outPath, 512, "%s", path.c_str());
    }
}

// Always reports exactly one aircraft and no controlling plugin.
XPLM_API void XPLMCountAircraft(int* outTotalAircraft, int* outActiveAircraft, XPLMPluginID* outController) {
    if (outTotalAircraft != nullptr) {
        *outTotalAircraft = 1;
    }
    if (outActiveAircraft != nullptr) {
        *outActiveAircraft = 1;
    }
    if (outController != nullptr) {
        *outController = XPLM_NO_PLUGIN_ID;
    }
}
