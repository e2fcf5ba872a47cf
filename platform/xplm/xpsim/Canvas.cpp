/*
 * Renders OpenGL off screen with OSMesa and reads the result back. open creates the context and
 * binds a client-side RGBA buffer the size of the screen. beginFrame binds either that buffer or,
 * when no pixels are wanted, a one-pixel context that shares its textures; it then resets GL state
 * from the view datarefs and clears. capture copies a rectangle of the last pixel frame out of
 * buffer_. pixels_ tells which of the two is current, and width_ and height_ give the size of the
 * bound buffer.
 */
#include "xpsim/Canvas.h"

#include "xpsim/Simulator.h"

#include <GL/osmesa.h>

#include <algorithm>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define XPSIM_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define XPSIM_LEAK_CHECKED 1
#endif
#endif

#ifdef XPSIM_LEAK_CHECKED
// Mesa keeps the buffers OSMesaMakeCurrent makes for the life of the process, by design.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libOSMesa.so\n";
}
#endif

namespace xpsim {
namespace {

// The simulator's sky behind the windows.
constexpr float kBackground[4] = {0.32f, 0.42f, 0.52f, 1.0f};

// Falls back to the identity when the dataref is missing or has fewer than 16 elements; the
// elements go in stored order, which glLoadMatrixf reads as column-major.
void loadMatrixFromDataRef(GLenum mode, const char* name) {
    GLfloat matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (const DataRef* ref = sim().datarefs.find(name); ref != nullptr && ref->elements.size() >= 16) {
        for (int i = 0; i < 16; ++i) {
            matrix[i] = static_cast<GLfloat>(ref->elements[static_cast<size_t>(i)]);
        }
    }
    glMatrixMode(mode);
    glLoadMatrixf(matrix);
}

void setViewportFromDataRef(int width, int height) {
    GLint viewport[4] = {0, 0, width, height};
    if (const DataRef* ref = sim().datarefs.find("sim/graphics/view/viewport");
        ref != nullptr && ref->elements.size() >= 4) {
        for (int i = 0; i < 4; ++i) {
            viewport[i] = static_cast<GLint>(ref->elements[static_cast<size_t>(i)]);
        }
    }
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

} // namespace

// The context is released from being current before destruction; the one-pixel context, created
// sharing context_, is destroyed first.
Canvas::~Canvas() {
    if (context_ != nullptr) {
        OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
        if (onePixelContext_ != nullptr) {
            OSMesaDestroyContext(static_cast<OSMesaContext>(onePixelContext_));
        }
        OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
    }
}

// The context survives a failed makeCurrent and is reused by the next open, which then only
// retries the binding.
bool Canvas::open(int width, int height, std::string& error) {
    if (context_ == nullptr) {
        context_ = OSMesaCreateContextExt(OSMESA_RGBA, 16, 8, 0, nullptr);
        if (context_ == nullptr) {
            error = "OSMesa cannot create an OpenGL context";
            return false;
        }
    }
    if (!makeCurrent(width, height, true)) {
        error =
            "OSMesa cannot draw into a " + std::to_string(width) + " x " + std::to_string(height) + " buffer";
        return false;
    }
    return true;
}

// Sizes below one become one, so 0 x 600 binds a 1 x 600 buffer.
bool Canvas::makeCurrent(int width, int height, bool pixelsWanted) {
    return pixelsWanted ? makeScreenCurrent(std::max(width, 1), std::max(height, 1)) : makeOnePixelCurrent();
}

bool Canvas::makeScreenCurrent(int width, int height) {
    // A repeated frame at the same size rebinds nothing; only a resize or a return from the
    // one-pixel context does.
    if (pixels_ && width == width_ && height == height_) {
        return true;
    }
    // Four bytes per pixel: 1024 x 768 needs 3,145,728 bytes.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (buffer_.size() != bytes) {
        buffer_.assign(bytes, 0);
    }
    if (!OSMesaMakeCurrent(static_cast<OSMesaContext>(context_), buffer_.data(), GL_UNSIGNED_BYTE, width,
                           height)) {
        // With width_ zero, capture answers an empty image until a bind succeeds.
        width_ = height_ = 0;
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_ = true;
    return true;
}

// A second context of one pixel, sharing the screen context's textures: each keeps its own
// buffers, so switching between them reallocates nothing.
bool Canvas::makeOnePixelCurrent() {
    if (!pixels_) {
        return true;
    }
    if (onePixelContext_ == nullptr) {
        onePixelContext_ =
            OSMesaCreateContextExt(OSMESA_RGBA, 16, 8, 0, static_cast<OSMesaContext>(context_));
        if (onePixelContext_ == nullptr) {
            return false;
        }
    }
    if (!OSMesaMakeCurrent(static_cast<OSMesaContext>(onePixelContext_), onePixel_, GL_UNSIGNED_BYTE, 1, 1)) {
        return false;
    }
    pixels_ = false;
    return true;
}

// Height runs from bottom to top, so left 0, right 800, bottom 0, top 600 binds 800 x 600. On
// failure screen_ and the GL state stay as they were.
void Canvas::beginFrame(const Rect& screen, bool pixelsWanted) {
    if (context_ == nullptr ||
        !makeCurrent(screen.right - screen.left, screen.top - screen.bottom, pixelsWanted)) {
        return;
    }
    screen_ = screen;
    resetState();
    glClearColor(kBackground[0], kBackground[1], kBackground[2], kBackground[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Canvas::resetState() {
    if (context_ == nullptr) {
        return;
    }
    // width_ and height_ still hold the screen size while the one-pixel context is current, so the
    // default viewport matches the screen either way.
    setViewportFromDataRef(width_, height_);
    loadMatrixFromDataRef(GL_PROJECTION, "sim/graphics/view/projection_matrix");
    loadMatrixFromDataRef(GL_MODELVIEW, "sim/graphics/view/modelview_matrix");
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void Canvas::finish() {
    if (context_ != nullptr) {
        glFinish();
    }
}

Image Canvas::capture(const Rect& area) const {
    Image image;
    // Empty when nothing was bound, when the last bind failed, or when the last frame was drawn
    // without pixels.
    if (context_ == nullptr || width_ == 0 || !pixels_) {
        return image;
    }
    // Boxels to buffer pixels: one to one from the screen's bottom-left corner; row 0 of the
    // buffer is the bottom row.
    const int left = std::clamp(area.left - screen_.left, 0, width_);
    const int right = std::clamp(area.right - screen_.left, 0, width_);
    const int bottom = std::clamp(area.bottom - screen_.bottom, 0, height_);
    const int top = std::clamp(area.top - screen_.bottom, 0, height_);
    // With screen left 100 and width 800, an area from 90 to 200 clamps to buffer columns 0 to
    // 100; an area wholly outside the screen clamps to zero width and comes back empty.
    if (right <= left || top <= bottom) {
        return image;
    }
    image.width = right - left;
    image.height = top - bottom;
    image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    for (int row = 0; row < image.height; ++row) {
        // With bottom 0 and top 10, output row 0 is buffer row 9.
        const int bufferRow = top - 1 - row;
        const unsigned char* from =
            buffer_.data() + (static_cast<size_t>(bufferRow) * static_cast<size_t>(width_) + left) * 4;
        std::memcpy(image.rgba.data() + static_cast<size_t>(row) * rowBytes, from, rowBytes);
    }
    // The screen is opaque, whatever blending left in the alpha channel.
    for (size_t at = 3; at < image.rgba.size(); at += 4) {
        image.rgba[at] = 255;
    }
    return image;
}

} // namespace xpsim
