/*
 * Keeps each picture as Base64 text and as a file in "images", with its cost and the contexts
 * showing it booked in kept. Pictures beyond maxBytes go least used first; a file stays while a
 * context shows it, and show or hide removes it afterwards.
 */
#include "SD-Tovenal/ImageCache.h"

#include "SD-Tovenal/CompanionFiles.h"
#include "SD-Tovenal/Logger.h"

#include <algorithm>

namespace {
const char* const kPictureFolder = "images";

std::string fileNameOf(uint32_t number) {
    return std::to_string(number) + ".png";
}

// A picture counts as the whole blocks of its text or its file, whichever is larger: pictures of a
// few bytes each cannot leave more than kMaxBytes / kBlockBytes files.
size_t costOf(size_t textBytes, size_t fileBytes) {
    // Example: 100 text bytes and a 5000-byte file give (5000 + 4095) / 4096 = 2 blocks, so 8192;
    // an empty text and file still cost one block.
    const size_t larger = std::max<size_t>({textBytes, fileBytes, 1});
    return (larger + ImageCache::kBlockBytes - 1) / ImageCache::kBlockBytes * ImageCache::kBlockBytes;
}
} // namespace

const std::string* ImageCache::find(uint32_t number) {
    if (!kept.use(number)) {
        return nullptr;
    }
    return &texts.at(number);
}

bool ImageCache::keep(uint32_t number, const std::string& base64, const std::string& file) {
    std::string error;
    const bool written = writeWholeFile(kPictureFolder, fileNameOf(number), file, error);
    if (written) {
        files[number] = file.size();
    } else {
        Logger::sLogMsg("[ERROR] Not written: %s", error.c_str());
    }
    // The text and its cost are booked even when the file failed, so find still answers for the
    // number.
    texts[number] = base64;
    kept.keep(number, costOf(base64.size(), file.size()));
    dropBeyondBound();
    return written;
}

void ImageCache::dropBeyondBound() {
    // beyond lists the numbers before any is forgotten, and never the one just kept.
    for (const uint32_t number : kept.beyond(maxBytes)) {
        if (!boundLogged) {
            boundLogged = true;
            Logger::sLogMsg(
                "[WARNING] The pictures from X-Plane passed %zu bytes; the ones used least lately "
                "are dropped",
                maxBytes);
        }
        forget(number);
    }
}

void ImageCache::forget(uint32_t number) {
    kept.forget(number);
    texts.erase(number);
    removeFileWhenUnused(number);
}

void ImageCache::removeFileWhenUnused(uint32_t number) {
    // forget drops the number from kept before calling this, so its written file stays only while
    // a context shows it.
    if (files.count(number) == 0 || kept.contains(number) || kept.isShown(number)) {
        return;
    }
    std::string error;
    removeOwnFile(kPictureFolder, fileNameOf(number), error);
    files.erase(number);
}

void ImageCache::show(const std::string& context, uint32_t number) {
    if (const auto before = kept.show(context, number)) {
        removeFileWhenUnused(*before);
    }
}

void ImageCache::hide(const std::string& context) {
    if (const auto before = kept.hide(context)) {
        removeFileWhenUnused(*before);
    }
}

void ImageCache::clear() {
    // keys returns a copy, so forget may change kept inside the loop; files still shown stay.
    for (const uint32_t number : kept.keys()) {
        forget(number);
    }
    boundLogged = false;
}
