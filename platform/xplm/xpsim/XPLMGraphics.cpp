// The SDK's graphics functions: recorded, and a flat-earth local frame.
#include "XPLMGraphics.h"

#include "xpsim/Simulator.h"

#include <cmath>

using xpsim::sim;

namespace {
constexpr double kMetresPerDegree = 111319.49079327357;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

double metresPerDegreeOfLongitude() {
    return kMetresPerDegree * std::cos(sim().localFrame.originLatitude * kRadiansPerDegree);
}
} // namespace

XPLM_API void XPLMSetGraphicsState(int inEnableFog, int inNumberTexUnits, int inEnableLighting,
                                   int inEnableAlphaTesting, int inEnableAlphaBlending,
                                   int inEnableDepthTesting, int inEnableDepthWriting) {
    sim().graphics.states.push_back({inEnableFog, inNumberTexUnits, inEnableLighting, inEnableAlphaTesting,
                                     inEnableAlphaBlending, inEnableDepthTesting, inEnableDepthWriting});
}

XPLM_API void XPLMBindTexture2d(int inTextureNum, int inTextureUnit) {
    sim().graphics.binds.push_back({inTextureNum, inTextureUnit});
}

XPLM_API void XPLMGenerateTextureNumbers(int* outTextureIDs, int inCount) {
    if (outTextureIDs == nullptr) {
        return;
    }
    for (int i = 0; i < inCount; ++i) {
        outTextureIDs[i] = sim().graphics.nextTexture++;
        sim().graphics.generatedTextures.push_back(outTextureIDs[i]);
    }
}

XPLM_API void XPLMWorldToLocal(double inLatitude, double inLongitude, double inAltitude, double* outX,
                               double* outY, double* outZ) {
    const auto& frame = sim().localFrame;
    if (outX != nullptr) {
        *outX = (inLongitude - frame.originLongitude) * metresPerDegreeOfLongitude();
    }
    if (outY != nullptr) {
        *outY = inAltitude;
    }
    if (outZ != nullptr) {
        *outZ = -(inLatitude - frame.originLatitude) * kMetresPerDegree;
    }
}

XPLM_API void XPLMLocalToWorld(double inX, double inY, double inZ, double* outLatitude, double* outLongitude,
                               double* outAltitude) {
    const auto& frame = sim().localFrame;
    if (outLatitude != nullptr) {
        *outLatitude = frame.originLatitude - inZ / kMetresPerDegree;
    }
    if (outLongitude != nullptr) {
        *outLongitude = frame.originLongitude + inX / metresPerDegreeOfLongitude();
    }
    if (outAltitude != nullptr) {
        *outAltitude = inY;
    }
}
