#pragma once
#include "plugin/config/ImageDecodeWorker.h"

#include <cstddef>
#include <string>

// Checks and decoding of a key image's Base64 text (PNG or JPG), free of OpenGL and of any
// thread: the main thread reads the header, the decode worker the pixels.

// No key image needs more; a larger one is refused before its pixels are decoded.
constexpr int kLargestImageSide = 4096;

// Keys and previews show pictures far smaller: larger ones are shrunk to this side for their
// texture (width and height keep the picture's own size).
constexpr int kLargestTextureSide = 1024;

// An image file larger than the unpacked pixels of the largest picture is not read.
constexpr std::size_t kLargestImageFile = std::size_t{64} * 1024 * 1024;

// The Base64 text of the largest image file: longer ones are refused before decoding.
constexpr std::size_t kLongestImageBase64 = (kLargestImageFile + 2) / 3 * 4;

// Why the text cannot be shown as a key image ("" when it can), from its length and its header
// alone; width and height are the pixel size the header states. The message completes
// "The image NAME ".
std::string readImageHeader(const std::string& base64, int& width, int& height);

// The whole picture as RGBA pixels, at most kLargestTextureSide a side, or the failure
// ("does not decode (...): not shown").
DecodedImage decodeImagePixels(const std::string& base64);
