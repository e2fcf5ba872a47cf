#include "xpsim/Image.h"

#include <cerrno>
#include <cstring>

// The encoder comes from Debian's compiled libstb: a sanitized build of our own copy spent most
// of a screenshot-taking test in it.
#include <stb/stb_image_write.h>

namespace xpsim {

uint32_t Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return (static_cast<uint32_t>(rgba[at]) << 24) | (static_cast<uint32_t>(rgba[at + 1]) << 16) |
           (static_cast<uint32_t>(rgba[at + 2]) << 8) | static_cast<uint32_t>(rgba[at + 3]);
}

bool savePng(const Image& image, const std::string& path, std::string& error) {
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "nothing has been drawn to save as " + path;
        return false;
    }
    errno = 0;
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
        error = "cannot write " + path + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    return true;
}

} // namespace xpsim
