#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace xpsim {

// An RGBA picture, 8 bits a channel, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at column x, row y (row 0 at the top) as 0xRRGGBBAA.
    uint32_t pixel(int x, int y) const;
};

// Writes the image as a PNG file; false with a reason when it cannot.
bool savePng(const Image& image, const std::string& path, std::string& error);

} // namespace xpsim
