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
    return (blocks == 0 ? 1 : blocks) * LayoutFiles::kBlockBytes;
}
} // namespace

LayoutFiles::Kept LayoutFiles::keep(const std::string& uuid, const std::string& text) {
    std::string error;
    if (!writeWholeFile(kLayoutFolder, fileNameOf(uuid), text, error)) {
        Logger::sLogMsg("[ERROR] Not written: %s", error.c_str());
        return Kept::NotWritten;
    }
    const auto found = entries.find(uuid);
    const bool again = found != entries.end();
    if (again) {
        bytes -= found->second.bytes;
        found->second.bytes = blocksOf(text);
        uses.erase(found->second.use);
        found->second.use = uses.insert(uses.end(), uuid);
    } else {
        entries[uuid] = Entry{blocksOf(text), uses.insert(uses.end(), uuid)};
    }
    bytes += entries[uuid].bytes;
    trim();
    return again ? Kept::Again : Kept::New;
}

bool LayoutFiles::use(const std::string& uuid) {
    const auto found = entries.find(uuid);
    if (found == entries.end()) {
        return false;
    }
    uses.erase(found->second.use);
    found->second.use = uses.insert(uses.end(), uuid);
    return true;
}

bool LayoutFiles::isShown(const std::string& uuid) const {
    for (const auto& [context, shownUuid] : shown) {
        if (shownUuid == uuid) {
            return true;
        }
    }
    return false;
}

// The newest layout is the last one used: it stays even alone above the bound.
void LayoutFiles::trim() {
    auto next = uses.begin();
    while (bytes > maxBytes && next != uses.end() && std::next(next) != uses.end()) {
        const std::string uuid = *next++;
        if (isShown(uuid)) {
            continue;
        }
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
    const auto found = entries.find(uuid);
    bytes -= found->second.bytes;
    uses.erase(found->second.use);
    entries.erase(found);
    std::string error;
    if (!removeOwnFile(kLayoutFolder, fileNameOf(uuid), error)) {
        Logger::sLogMsg("[ERROR] Not removed: %s", error.c_str());
    }
}

void LayoutFiles::show(const std::string& context, const std::string& uuid) {
    shown[context] = uuid;
}

void LayoutFiles::hide(const std::string& context) {
    if (shown.erase(context) != 0) {
        trim();
    }
}
