#include "plugin/ui/FontFiles.h"

#include "plugin/base/Logging.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

bool readWholeFile(const std::string& path, std::vector<char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad() && !bytes.empty();
}

} // namespace

ImFont* addFontFile(const std::string& path, float sizePixels) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    std::vector<char> bytes;
    if (!readWholeFile(path, bytes)) {
        logMessage("[WARNING] Cannot read the font %s; using the default font", path.c_str());
        return atlas->AddFontDefault();
    }
    // The atlas owns its copy of the font data and frees it with ImGui's allocator.
    void* data = ImGui::MemAlloc(bytes.size());
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
    return atlas->AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), sizePixels);
}
