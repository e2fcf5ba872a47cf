/*
 * Creates and removes throwaway X-Plane root folders. makeTemporaryRoot copies a samples tree into
 * a fresh temporary folder, ensures the plugins and preferences folders exist, and returns the
 * root with a trailing slash. addBareAircraft adds a minimal .acf file.
 */
#include "xpsim/TemporaryRoot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace xpsim {

std::string defaultSamplesFolder() {
#ifdef XPSIM_SAMPLES_FOLDER
    // The folder comes from the build when XPSIM_SAMPLES_FOLDER is defined; otherwise it is a
    // relative path.
    return XPSIM_SAMPLES_FOLDER;
#else
    return "samples/xplane";
#endif
}

std::string makeTemporaryRoot(const std::string& samples) {
    std::string pattern = (fs::temp_directory_path() / "xpsim-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp replaces the trailing XXXXXX with a unique suffix in name itself.
    if (mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary X-Plane folder in " +
                                 fs::temp_directory_path().string());
    }
    const fs::path root(name.data());
    std::error_code error;
    // A missing or empty samples folder just gives an empty root.
    if (!samples.empty() && fs::is_directory(samples, error)) {
        fs::copy(samples, root, fs::copy_options::recursive, error);
        if (error) {
            removeFolder(root.string());
            throw std::runtime_error("cannot copy " + samples + ": " + error.message());
        }
    }
    // Errors here are left in error and not reported.
    fs::create_directories(root / "Resources" / "plugins", error);
    fs::create_directories(root / "Output" / "preferences", error);
    return root.string() + "/";
}

void removeFolder(const std::string& path) {
    std::error_code error;
    fs::remove_all(path, error);
}

std::string addBareAircraft(const std::string& root, const std::string& name) {
    // A name of 'Cub' gives 'Aircraft/Cub/Cub.acf', relative to root.
    const std::string path = "Aircraft/" + name + "/" + name + ".acf";
    fs::create_directories(fs::path(root) / "Aircraft" / name);
    std::ofstream(fs::path(root) / path) << "acf";
    return path;
}

} // namespace xpsim
