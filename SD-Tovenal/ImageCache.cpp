#include "SD-Tovenal/ImageCache.h"

#include "SD-Tovenal/CompanionFiles.h"
#include "SD-Tovenal/Logger.h"

#include <algorithm>
#include <vector>

namespace {
const char* const kPictureFolder = "images";

std::string fileNameOf(uint32_t number) {
    return std::to_string(number) + ".png";
}

// A picture counts as the whole blocks of its text or its file, whichever is larger: pictures of a
// few bytes each cannot leave more than kMaxBytes / kBlockBytes files.
size_t costOf(size_t textBytes, size_t fileBytes) {
    const size_t larger = std::max<size_t>({textBytes, fileBytes, 1});
    return (larger + ImageCache::kBlockBytes - 1) / ImageCache::kBlockBytes * ImageCache::kBlockBytes;
}
} // namespace

const std::string* ImageCache::find(uint32_t number) {
    const auto found = entries.find(number);
    if (found == entries.end()) {
        return nullptr;
    }
    touch(found->second, number);
    return &found->second.base64;
}

void ImageCache::touch(Entry& entry, uint32_t number) {
    uses.erase(entry.use);
    entry.use = uses.insert(uses.end(), number);
}

bool ImageCache::keep(uint32_t number, const std::string& base64, const std::string& file) {
    std::string error;
    const bool written = writeWholeFile(kPictureFolder, fileNameOf(number), file, error);
    if (written) {
        files[number] = file.size();
    } else {
        Logger::sLogMsg("[ERROR] Not written: %s", error.c_str());
    }
    const size_t cost = costOf(base64.size(), file.size());
    const auto found = entries.find(number);
    if (found != entries.end()) {
        bytes -= found->second.cost;
        found->second.base64 = base64;
        found->second.cost = cost;
        touch(found->second, number);
    } else {
        entries[number] = Entry{base64, cost, uses.insert(uses.end(), number)};
    }
    bytes += cost;
    while (bytes > maxBytes && entries.size() > 1) {
        const size_t before = entries.size();
        dropOldestUnshown();
        if (entries.size() == before) {
            break; // every picture kept is shown
        }
    }
    return written;
}

bool ImageCache::isShown(uint32_t number) const {
    for (const auto& [context, shownNumber] : shown) {
        if (shownNumber == number) {
            return true;
        }
    }
    return false;
}

void ImageCache::dropOldestUnshown() {
    for (const uint32_t number : uses) {
        if (isShown(number)) {
            continue;
        }
        if (!boundLogged) {
            boundLogged = true;
            Logger::sLogMsg(
                "[WARNING] The pictures from X-Plane passed %zu bytes; the ones used least lately "
                "are dropped",
                maxBytes);
        }
        forget(number);
        return;
    }
}

void ImageCache::forget(uint32_t number) {
    const auto found = entries.find(number);
    if (found == entries.end()) {
        return;
    }
    bytes -= found->second.cost;
    uses.erase(found->second.use);
    entries.erase(found);
    removeFileWhenUnused(number);
}

void ImageCache::removeFileWhenUnused(uint32_t number) {
    if (files.count(number) == 0 || entries.count(number) != 0 || isShown(number)) {
        return;
    }
    std::string error;
    removeOwnFile(kPictureFolder, fileNameOf(number), error);
    files.erase(number);
}

void ImageCache::show(const std::string& context, uint32_t number) {
    const auto found = shown.find(context);
    if (found != shown.end() && found->second == number) {
        return;
    }
    hide(context);
    shown[context] = number;
}

void ImageCache::hide(const std::string& context) {
    const auto found = shown.find(context);
    if (found == shown.end()) {
        return;
    }
    const uint32_t number = found->second;
    shown.erase(found);
    removeFileWhenUnused(number);
}

void ImageCache::clear() {
    std::vector<uint32_t> numbers;
    for (const auto& [number, entry] : entries) {
        numbers.push_back(number);
    }
    for (const uint32_t number : numbers) {
        forget(number);
    }
    boundLogged = false;
}
