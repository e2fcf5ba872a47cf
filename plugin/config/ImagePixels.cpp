/*
 * Checks and decodes key images given as Base64 text, using stb_image for headers and pixels and
 * stb_image_resize for shrinking. readImageHeader decodes only a growing prefix of the text,
 * enough to confirm a PNG or JPG signature and read the stated size, so oversize or broken
 * pictures are refused cheaply. decodeImagePixels decodes the whole text to 4-channel pixels,
 * repeats the size check before stb allocates, and shrinks large pictures. Failures come back as
 * message text rather than exceptions. Each pixel buffer carries the free function that matches
 * whoever allocated it.
 */
#include "plugin/config/ImagePixels.h"

#include "common/Base64.h"

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Enough of the text for a PNG header; a JPG's size may follow its metadata, so the prefix
// grows until the size is found.
constexpr std::size_t kFirstHeaderPrefix = 4096;
// Prefixes run 4096, 32768, 262144 characters and so on. Each is a multiple of 4, so it always
// holds whole Base64 groups.
constexpr std::size_t kHeaderPrefixGrowth = 8;

bool isPngOrJpg(const std::string& bytes) {
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const unsigned char kJpg[] = {0xFF, 0xD8, 0xFF};
    // Compares the standard PNG signature and the JPEG start-of-image marker with the first
    // decoded bytes; nothing else in the data is examined here.
    return (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) ||
           (bytes.size() >= sizeof kJpg && std::memcmp(bytes.data(), kJpg, sizeof kJpg) == 0);
}

// stbi_info_from_memory reads only the header and takes an int length, so data longer than INT_MAX
// is treated as having no size.
bool statedSize(const std::string& bytes, int& width, int& height) {
    int channels = 0;
    return bytes.size() <= INT_MAX &&
           stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                 static_cast<int>(bytes.size()), &width, &height, &channels) != 0;
}

std::string tooLarge(int width, int height) {
    const std::string largest = std::to_string(kLargestImageSide);
    return "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than " +
           largest + " x " + largest + ": not shown";
}

std::string doesNotDecode(const std::string& reason) {
    return "does not decode (" + reason + "): not shown";
}

// Deleter for buffers from stbi_load_from_memory; they must be freed by stb, not by free().
void freePixels(void* pixels) {
    stbi_image_free(pixels);
}

// Deleter for the malloc'ed buffers of shrinkToTextureSize.
void freeResized(void* pixels) {
    std::free(pixels);
}

// A picture larger than any key shows it is kept at kLargestTextureSide: its texture then takes
// a sixteenth of the memory and its upload a sixteenth of the time.
void shrinkToTextureSize(DecodedImage& image) {
    // Example: 4096 x 2048 has longest side 4096, so the size becomes 4096*1024/4096 = 1024 by
    // 2048*1024/4096 = 512. A 4096 x 2 picture would give a height of 0, which max(1, ...) raises
    // to 1.
    const int longest = std::max(image.width, image.height);
    if (longest <= kLargestTextureSide) {
        return;
    }
    const int width =
        std::max(1, static_cast<int>(static_cast<long long>(image.width) * kLargestTextureSide / longest));
    const int height =
        std::max(1, static_cast<int>(static_cast<long long>(image.height) * kLargestTextureSide / longest));
    DecodedImage::Pixels resized(static_cast<unsigned char*>(std::malloc(
                                     static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)),
                                 freeResized);
    // On an allocation or resize failure the original pixels stay, and resized frees its own
    // buffer through freeResized.
    if (!resized || stbir_resize_uint8(image.pixels.get(), image.width, image.height, 0, resized.get(), width,
                                       height, 0, 4) == 0) {
        return; // the whole picture, then
    }
    image.pixels = std::move(resized);
    image.width = width;
    image.height = height;
}

} // namespace

std::string readImageHeader(const std::string& base64, int& width, int& height) {
    // Refused by length alone, before any Base64 is decoded.
    if (base64.size() > kLongestImageBase64) {
        return "is " + std::to_string(base64.size()) + " characters of Base64, more than an image file of " +
               std::to_string(kLargestImageFile / (1024 * 1024)) + " MB can be: not decoded";
    }
    // Example: a 100000-character text tries prefixes of 4096 and 32768, then 262144, which is at
    // least the size, so the whole text is decoded on that pass.
    for (std::size_t prefix = kFirstHeaderPrefix;; prefix *= kHeaderPrefixGrowth) {
        const bool whole = prefix >= base64.size();
        std::string bytes;
        const std::string error = base64Decode(whole ? base64 : base64.substr(0, prefix), bytes);
        // A decode error inside the prefix ends the check at once.
        if (!error.empty()) {
            return doesNotDecode("not Base64: " + error);
        }
        if (!isPngOrJpg(bytes)) {
            return doesNotDecode("neither PNG nor JPG");
        }
        if (statedSize(bytes, width, height)) {
            // width and height hold the stated size even when the picture is refused as too large,
            // so the message and the caller see the real numbers.
            return width > kLargestImageSide || height > kLargestImageSide ? tooLarge(width, height) : "";
        }
        // A prefix that ends before the size is only retried larger; a missing size is final only
        // once the whole text has been read.
        if (whole) {
            return doesNotDecode("no picture size in its header");
        }
    }
}

DecodedImage decodeImagePixels(const std::string& base64) {
    DecodedImage image;
    std::string bytes;
    const std::string error = base64Decode(base64, bytes);
    if (!error.empty()) {
        image.failure = doesNotDecode("not Base64: " + error);
        return image;
    }
    int width = 0;
    int height = 0;
    // Checked again here so an oversize picture is refused before stbi_load_from_memory allocates
    // its pixels, whatever the caller checked earlier. statedSize has also ensured the length fits
    // the int cast below.
    if (!statedSize(bytes, width, height) || width > kLargestImageSide || height > kLargestImageSide) {
        image.failure = doesNotDecode("no picture size in its header");
        return image;
    }
    int channels = 0;
    // Asking for 4 channels yields RGBA whatever the file holds; channels receives the file's own
    // count and is not used.
    image.pixels = DecodedImage::Pixels(stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                              static_cast<int>(bytes.size()), &image.width,
                                                              &image.height, &channels, 4),
                                        freePixels);
    if (!image.pixels) {
        // stbi_failure_reason may return null, hence the fallback text.
        const char* reason = stbi_failure_reason();
        image.failure = doesNotDecode(reason != nullptr ? reason : "broken picture data");
        return image;
    }
    shrinkToTextureSize(image);
    return image;
}
