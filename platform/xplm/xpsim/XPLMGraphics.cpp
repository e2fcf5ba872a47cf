// The SDK's graphics functions: recorded, and a flat-earth local frame.
#include "XPLMGraphics.h"

#include "xpsim/Simulator.h"

#include <GL/gl.h>

#include <cmath>

using xpsim::sim;

namespace {
// Used for a degree of latitude and, scaled by the cosine of the origin latitude, for a degree of
// longitude.
constexpr double kMetresPerDegree = 111319.49079327357;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

// The texture units X-Plane's graphics state switches (Mesa offers at least this many).
constexpr int kTextureUnits = 4;

void setCapability(GLenum capability, bool on) {
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

double metresPerDegreeOfLongitude() {
    // At an origin latitude of 60 degrees the cosine is 0.5, so a degree of longitude spans half
    // of kMetresPerDegree.
    return kMetresPerDegree * std::cos(sim().localFrame.originLatitude * kRadiansPerDegree);
}
} // namespace

XPLM_API void XPLMSetGraphicsState(int inEnableFog, int inNumberTexUnits, int inEnableLighting,
                                   int inEnableAlphaTesting, int inEnableAlphaBlending,
                                   int inEnableDepthTesting, int inEnableDepthWriting) {
    // The state is recorded before any GL call, so tests without a context can still inspect what
    // was requested.
    sim().graphics.record(xpsim::GraphicsState{inEnableFog, inNumberTexUnits, inEnableLighting,
                                               inEnableAlphaTesting, inEnableAlphaBlending,
                                               inEnableDepthTesting, inEnableDepthWriting});
    // Without a current context (logic tests) these calls do nothing.
    setCapability(GL_FOG, inEnableFog != 0);
    // Enables 2D texturing on units below inNumberTexUnits and disables the rest. A value of 2
    // turns units 0 and 1 on and units 2 and 3 off.
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        setCapability(GL_TEXTURE_2D, unit < inNumberTexUnits);
    }
    // Restores unit 0 as active so later texture calls do not land on the last unit touched.
    glActiveTexture(GL_TEXTURE0);
    setCapability(GL_LIGHTING, inEnableLighting != 0);
    setCapability(GL_ALPHA_TEST, inEnableAlphaTesting != 0);
    // The alpha and blend functions are set whatever the flags say. GL_GREATER with 0 passes any
    // fragment whose alpha is above zero.
    glAlphaFunc(GL_GREATER, 0.0f);
    setCapability(GL_BLEND, inEnableAlphaBlending != 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setCapability(GL_DEPTH_TEST, inEnableDepthTesting != 0);
    // Depth writing is a mask rather than a capability, so it is set through glDepthMask.
    glDepthMask(inEnableDepthWriting != 0 ? GL_TRUE : GL_FALSE);
}

XPLM_API void XPLMBindTexture2d(int inTextureNum, int inTextureUnit) {
    // The bind is recorded even when the unit is out of range, but the GL bind happens only for
    // units 0 to 3.
    sim().graphics.record(xpsim::TextureBind{inTextureNum, inTextureUnit});
    if (inTextureUnit < 0 || inTextureUnit >= kTextureUnits) {
        return;
    }
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + inTextureUnit));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(inTextureNum));
    glActiveTexture(GL_TEXTURE0);
}

// Numbers come from a simple counter and each is logged in generatedTextures; no GL texture names
// are created. A count of zero or less writes nothing.
XPLM_API void XPLMGenerateTextureNumbers(int* outTextureIDs, int inCount) {
    if (outTextureIDs == nullptr) {
        return;
    }
    for (int i = 0; i < inCount; ++i) {
        outTextureIDs[i] = sim().graphics.nextTexture++;
        sim().graphics.generatedTextures.push_back(outTextureIDs[i]);
    }
}

// This uses a flat-earth frame: x points east, y is the altitude unchanged, and z is negative
// toward the north. A point 0.001 degrees north of the origin gives z of about -111.3 metres.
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

// This is the exact inverse of XPLMWorldToLocal for the same origin.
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
