// Any bytes as a window's font file: a file the rasteriser cannot draw never reaches the atlas,
// the atlas builds, and the font the window holds stays the atlas's own.
#include "plugin/ui/FontFiles.h"
#include "xpsim/Simulator.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The file the windows would read, one per fuzzing process; removed after each input, so no run,
// however it ends, leaves one behind.
const std::string& fontPath() {
    static const std::string path = "/tmp/tovenal-fuzz-font-" + std::to_string(getpid()) + ".ttf";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fontPath();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    xpsim::sim().log.clear(); // a refused file is warned about
    ImGuiContext* context = ImGui::CreateContext();
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ImFont* held = addFontFile(path, 20.0f);
    std::remove(path.c_str());
    buildFontAtlas(atlas, "Fuzz");
    if (!atlas.IsBuilt() || atlas.Fonts.Size != 1 || atlas.Fonts[0] != held || held->Glyphs.empty() ||
        held->FindGlyph('A') == nullptr) {
        std::abort();
    }
    ImGui::DestroyContext(context);
    return 0;
}
