#pragma once
#include "xpsim/Image.h"
#include "xpsim/Windows.h"

#include <string>
#include <vector>

namespace xpsim {

// The offscreen OpenGL surface of the simulated screen: an OSMesa context (fixed-function GL)
// over a buffer with one pixel per boxel. Once opened, the context stays current on the thread
// that opened it until the canvas is destroyed, so plugins may make GL calls at any time.
class Canvas {
  public:
    Canvas() = default;
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // False with a reason when no context can be made.
    bool open(int width, int height, std::string& error);
    bool isOpen() const { return context_ != nullptr; }

    // Starts a frame on the screen: a buffer of its size, the viewport and matrices as the
    // view datarefs give them, and the background cleared. Without pixels wanted the frame draws
    // into a one-pixel buffer: every GL call still runs (textures load as usual), but the
    // software rasteriser has next to nothing to fill.
    void beginFrame(const Rect& screen, bool pixelsWanted = true);
    // Whether the current frame fills the screen's buffer, so that captures show it.
    bool hasPixels() const { return pixels_; }
    // The state every window starts drawing in: the frame's viewport and matrices, blending on,
    // no texture, scissor, depth, lighting, fog or alpha test, white colour.
    void resetState();
    // Waits until everything drawn so far is in the buffer.
    void finish();
    // The pixels of an area in boxels, cut to the screen.
    Image capture(const Rect& area) const;

  private:
    bool makeCurrent(int width, int height, bool pixelsWanted);
    bool makeScreenCurrent(int width, int height);
    bool makeOnePixelCurrent();

    void* context_ = nullptr;
    void* onePixelContext_ = nullptr;
    std::vector<unsigned char> buffer_;
    Rect screen_;
    int width_ = 0;
    int height_ = 0;
    bool pixels_ = true;
    unsigned char onePixel_[4] = {};
};

} // namespace xpsim
