#include "plugin/ui/FontFiles.h"

#include "plugin/base/Logging.h"
#include "plugin/base/TextFile.h"

#include <algorithm>

namespace {

// The safe read's size limit keeps the font within the atlas's int.
bool readWholeFile(const std::string& path, std::string& bytes) {
    return readTextFile(path, bytes) && !bytes.empty();
}

} // namespace

ImFont* addFontFile(const std::string& path, float sizePixels) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        logMessage("[WARNING] Cannot read the font %s; using the default font", path.c_str());
        return atlas->AddFontDefault();
    }
    // The atlas owns its copy of the font data and frees it with ImGui's allocator.
    void* data = ImGui::MemAlloc(bytes.size());
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
    return atlas->AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), sizePixels);
}
