#pragma once
#include <cstddef>
#include <string>
#include <vector>

// A PNG saved by an xpsim program run, read as RGBA rows from the top, for counting the pixels of
// a rectangle that match a colour test. An unreadable file is an empty picture.
struct ProgramPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    explicit ProgramPicture(const std::string& path);

    // Pixels in [left, right) x [top, bottom) for which match(r, g, b) holds.
    template <typename Match> int count(int left, int top, int right, int bottom, Match&& match) const {
        int found = 0;
        for (int y = top; y < bottom && y < height; ++y) {
            for (int x = left; x < right && x < width; ++x) {
                const unsigned char* p = &pixels[static_cast<std::size_t>(4 * (y * width + x))];
                found += match(p[0], p[1], p[2]) ? 1 : 0;
            }
        }
        return found;
    }
};
