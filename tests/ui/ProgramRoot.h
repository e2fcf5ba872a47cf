#pragma once
// The X-Plane folder a test runs the xpsim program in.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Runs the xpsim program on the sample aircraft in ROOT with the scenario text; what it prints goes
// to ROOT/out.txt. Its exit status, -1 when it did not exit.
inline int runXpsimOnDemo(const std::string& root, const std::string& scenario) {
    std::ofstream(root + "test.scenario") << scenario;
    const std::string command = "timeout 120 '" + std::string(XPSIM_PROGRAM) + "' --root '" + root +
                                "' --plugin '" + TOVENAL_XPL + "' --aircraft Aircraft/Demo/Demo.acf --scenario '" +
                                root + "test.scenario' >'" + root + "out.txt' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
