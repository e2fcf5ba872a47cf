#pragma once
#include "XPLMDataAccess.h"

// X-Plane's view of the current drawing pass, as its datarefs give it: model-view and projection
// matrices (column-major) and the viewport in pixels. Maps window boxels to window pixels.
struct ViewTransform {
    float modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int viewport[4] = {0, 0, 0, 0};

    void read(XPLMDataRef modelviewRef, XPLMDataRef projectionRef, XPLMDataRef viewportRef);

    // The point (x, y, 0, 1) through both matrices to pixels, truncated toward zero. A degenerate
    // projection (w of 0, or results beyond int) gives clamped values instead of undefined ones.
    void boxelToPixel(int x, int y, int& pixelX, int& pixelY) const;
};
