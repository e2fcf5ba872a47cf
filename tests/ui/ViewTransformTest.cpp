/*
 * Checks that ViewTransform::boxelToPixel maps X-Plane boxels to window pixels. screenView builds
 * an orthographic projection with a matching viewport, and each case traces known boxels through
 * it, including scaled viewports, a model-view translation and degenerate matrices.
 */
#include "plugin/ui/ViewTransform.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The 2-D view X-Plane gives windows: boxels of the screen (left..right, bottom..top) onto the viewport.
ViewTransform screenView(float left, float bottom, float width, float height) {
    ViewTransform view;
    // Column-major: x maps to 2*x/width - (2*left+width)/width, so left..left+width becomes -1..1.
    // For example, with left -1920 and width 3840, x -1000 gives about -0.52, which is pixel
    // (1-0.52)/2*3840 = 920.
    const float projection[16] = {2.0f / width,
                                  0,
                                  0,
                                  0,
                                  0,
                                  2.0f / height,
                                  0,
                                  0,
                                  0,
                                  0,
                                  -1,
                                  0,
                                  -(2.0f * left + width) / width,
                                  -(2.0f * bottom + height) / height,
                                  0,
                                  1};
    // viewport[0] and [1] keep ViewTransform's defaults; only the size is set.
    std::copy(std::begin(projection), std::end(projection), view.projection);
    view.viewport[2] = static_cast<int>(width);
    view.viewport[3] = static_cast<int>(height);
    return view;
}

std::pair<int, int> pixelOf(const ViewTransform& view, int x, int y) {
    std::pair<int, int> pixel;
    view.boxelToPixel(x, y, pixel.first, pixel.second);
    return pixel;
}

// Pixels are truncated toward zero, so a float matrix may land one pixel short.
void expectPixel(const ViewTransform& view, int x, int y, int pixelX, int pixelY) {
    const auto pixel = pixelOf(view, x, y);
    EXPECT_NEAR(pixel.first, pixelX, 1) << x << "," << y;
    EXPECT_NEAR(pixel.second, pixelY, 1) << x << "," << y;
}

TEST(ViewTransformTest, BoxelsBecomeWindowPixels) {
    const ViewTransform screen = screenView(0, 0, 1920, 1080);
    expectPixel(screen, 660, 790, 660, 790);
    expectPixel(screen, 0, 0, 0, 0);
    const ViewTransform wide = screenView(-1920, 0, 3840, 1080);
    expectPixel(wide, -1000, 500, 920, 500);
    ViewTransform halved = screenView(0, 0, 1920, 1080);
    halved.viewport[2] = 960;
    halved.viewport[3] = 540;
    // Boxel 1000 is 1000/1920 of the way across, so on a 960-pixel viewport it lands at 500.
    expectPixel(halved, 1000, 500, 500, 250);
    ViewTransform moved = screenView(0, 0, 1920, 1080);
    moved.modelview[12] = 100.0f; // a model-view translation comes first
    // The translation of 100 is applied before the projection, so boxel 10 becomes 110.
    expectPixel(moved, 10, 10, 110, 10);
}

TEST(ViewTransformTest, ADegenerateViewGivesBoundedPixels) {
    ViewTransform nothing;
    std::fill(std::begin(nothing.projection), std::end(nothing.projection), 0.0f);
    nothing.viewport[2] = 1920;
    nothing.viewport[3] = 1080;
    // An all-zero matrix sends every point to the viewport's centre.
    EXPECT_EQ(pixelOf(nothing, 500, 500), std::make_pair(960, 540));
    ViewTransform huge = screenView(0, 0, 1e-30f, 1e-30f);
    huge.viewport[2] = 1920;
    huge.viewport[3] = 1080;
    // A width of 1e-30 scales points far past the int range, so the test only asks that the pixels
    // stay bounded.
    const auto pixel = pixelOf(huge, 100000, -100000);
    EXPECT_LE(pixel.first, 1000000000);
    EXPECT_GE(pixel.second, -1000000000);
}

} // namespace
