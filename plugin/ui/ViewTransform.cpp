#include "plugin/ui/ViewTransform.h"

#include <cmath>

namespace {

void multiply(const float matrix[16], const float in[4], float out[4]) {
    for (int row = 0; row < 4; ++row) {
        out[row] = matrix[row] * in[0] + matrix[4 + row] * in[1] + matrix[8 + row] * in[2] +
                   matrix[12 + row] * in[3];
    }
}

int toPixel(double value) {
    constexpr double kLimit = 1e9;
    if (!std::isfinite(value)) {
        return 0;
    }
    if (value > kLimit) {
        return static_cast<int>(kLimit);
    }
    if (value < -kLimit) {
        return static_cast<int>(-kLimit);
    }
    return static_cast<int>(value);
}

} // namespace

void ViewTransform::read(XPLMDataRef modelviewRef, XPLMDataRef projectionRef, XPLMDataRef viewportRef) {
    if (modelviewRef != nullptr) {
        XPLMGetDatavf(modelviewRef, modelview, 0, 16);
    }
    if (projectionRef != nullptr) {
        XPLMGetDatavf(projectionRef, projection, 0, 16);
    }
    if (viewportRef != nullptr) {
        XPLMGetDatavi(viewportRef, viewport, 0, 4);
    }
}

void ViewTransform::boxelToPixel(int x, int y, int& pixelX, int& pixelY) const {
    const float point[4] = {static_cast<float>(x), static_cast<float>(y), 0.0f, 1.0f};
    float eye[4];
    float clip[4];
    multiply(modelview, point, eye);
    multiply(projection, eye, clip);
    const double w = clip[3] != 0.0f ? clip[3] : 1.0;
    pixelX = toPixel((clip[0] / w * 0.5 + 0.5) * viewport[2] + viewport[0]);
    pixelY = toPixel((clip[1] / w * 0.5 + 0.5) * viewport[3] + viewport[1]);
}
