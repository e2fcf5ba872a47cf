#pragma once
// The X-Plane folder a test runs the xpsim program in.
#include <filesystem>
#include <string>

// X-Plane's fonts and the plugin's own, from the build, so the windows draw as they do in X-Plane.
inline void installTestFonts(const std::string& root) {
    for (const char* folder : {"Resources/fonts", "Resources/plugins/Tovenal/fonts"}) {
        std::filesystem::create_directories(root + folder);
        for (const auto& font : std::filesystem::directory_iterator(TOVENAL_FONTS_FOLDER)) {
            std::filesystem::copy_file(font.path(), root + folder + "/" + font.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
}
