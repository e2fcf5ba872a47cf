#pragma once
// The X-Plane folder a test runs the xpsim program in.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A file's bytes as they are; "" for one that cannot be read.
inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeWholeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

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

// Runs the xpsim program in ROOT on AIRCRAFT ("" starts with none loaded) with the scenario text,
// through WRAPPER when one is given (as another user, in a mount namespace); what it prints goes to
// the file OUT. Its exit status, -1 when it did not exit; a run that hangs is ended by the time limit.
inline int runXpsimProgram(const std::string& root, const std::string& scenario, const std::string& aircraft,
                           const std::string& wrapper, const std::string& out) {
    std::ofstream(root + "test.scenario") << scenario;
    const std::string program = "timeout 120 '" + std::string(XPSIM_PROGRAM) + "' --root '" + root +
                                "' --plugin '" + TOVENAL_XPL + "' --aircraft '" + aircraft + "' --scenario '" +
                                root + "test.scenario'";
    const std::string command =
        (wrapper.empty() ? program : wrapper + " sh -c \"" + program + "\"") + " >'" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same on the sample aircraft, printing to ROOT/out.txt.
inline int runXpsimOnDemo(const std::string& root, const std::string& scenario) {
    return runXpsimProgram(root, scenario, "Aircraft/Demo/Demo.acf", "", root + "out.txt");
}
