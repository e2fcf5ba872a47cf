/*
 * Writes each layout to "layouts/UUID.json" and books its block cost in kept by UUID; after each
 * keep, and after a hide frees a shown layout, trim removes the least used files beyond maxBytes.
 */
#include "SD-Tovenal/LayoutFiles.h"

#include "SD-Tovenal/CompanionFiles.h"
#include "SD-Tovenal/Logger.h"

namespace {
const char* const kLayoutFolder = "layouts";

std::string fileNameOf(const std::string& uuid) {
    return uuid + ".json";
}

size_t blocksOf(const std::string& text) {
    const size_t blocks = (text.size() + LayoutFiles::kBlockBytes - 1) / LayoutFiles::kBlockBytes;
    // An empty layout still costs one block; 5000 bytes give two blocks, 8192.
    return (blocks == 0 ? 1 : blocks) * LayoutFiles::kBlockBytes;
}
} // namespace

LayoutFiles::Kept LayoutFiles::keep(const std::string& uuid, const std::string& text) {
    std::string error;
    if (!writeWholeFile(kLayoutFolder, fileNameOf(uuid), text, error)) {
        Logger::sLogMsg("[ERROR] Not written: %s", error.c_str());
        // A failed write leaves the old file and its booking as they were.
        return Kept::NotWritten;
    }
    // Asked before keep, which replaces an entry it already holds.
    const bool again = kept.contains(uuid);
    kept.keep(uuid, blocksOf(text));
    trim();
    return again ? Kept::Again : Kept::New;
}

bool LayoutFiles::use(const std::string& uuid) {
    return kept.use(uuid);
}

void LayoutFiles::trim() {
    for (const std::string& uuid : kept.beyond(maxBytes)) {
        if (!boundLogged) {
            boundLogged = true;
            Logger::sLogMsg("[WARNING] The dial layouts from X-Plane passed %zu bytes; the ones used least "
                            "lately are removed",
                            maxBytes);
        }
        remove(uuid);
    }
}

void LayoutFiles::remove(const std::string& uuid) {
    kept.forget(uuid);
    std::string error;
    if (!removeOwnFile(kLayoutFolder, fileNameOf(uuid), error)) {
        Logger::sLogMsg("[ERROR] Not removed: %s", error.c_str());
    }
}

void LayoutFiles::show(const std::string& context, const std::string& uuid) {
    kept.show(context, uuid);
}

void LayoutFiles::hide(const std::string& context) {
    if (kept.hide(context)) {
        // A layout kept past the bound only because this context showed it can go now.
        trim();
    }
}
