/*
 * Writes PNG pictures of each visible window and of the whole screen into one folder.
 * saveScreenshots creates the folder and walks the host's windows, skipping hidden ones and ones
 * without an image. It builds each file name from the window title with screenshotName and
 * uniqueName, then saves through save, which prints every path written. The whole-screen picture
 * comes last.
 */
#include "xpsim/Screenshots.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace xpsimtool {
namespace {

// Tries name, then "name 2", "name 3" and so on until a name is not in the set, and records the
// one chosen.
std::string uniqueName(const std::string& name, std::set<std::string>& used) {
    std::string candidate = name;
    for (int number = 2; used.count(candidate) != 0; ++number) {
        candidate = name + " " + std::to_string(number);
    }
    used.insert(candidate);
    return candidate;
}

bool save(const xpsim::Host& host, XPLMWindowID window, const fs::path& path, std::ostream& out,
          std::string& error) {
    // A null window means the whole screen.
    const bool saved = window != nullptr ? host.saveWindowScreenshot(window, path.string(), error)
                                         : host.saveScreenshot(path.string(), error);
    if (saved) {
        out << "screenshot " << path.string() << std::endl;
    }
    return saved;
}

} // namespace

std::string screenshotName(const std::string& title) {
    std::string name;
    for (char c : title) {
        const bool kept = std::isalnum(static_cast<unsigned char>(c)) || std::strchr(" -_.()", c) != nullptr;
        // strchr also matches the string's terminator when c is a NUL byte, so the extra test
        // makes sure NUL becomes '_'.
        name += kept && c != '\0' ? c : '_';
    }
    return name.empty() ? "window" : name;
}

bool saveScreenshots(const xpsim::Host& host, const std::string& folder, std::ostream& out,
                     std::string& error) {
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (failure) {
        error = "cannot create " + folder + ": " + failure.message();
        return false;
    }
    // "screen" is reserved in advance, so a window titled "screen" is saved as "screen 2" and
    // cannot overwrite the screen picture.
    std::set<std::string> used{"screen"};
    for (XPLMWindowID window : host.windows()) {
        const xpsim::Window* record = host.window(window);
        if (record == nullptr || !record->visible || !record->image) {
            continue;
        }
        const std::string name = uniqueName(screenshotName(record->title), used);
        // Stops at the first failure; files already written stay in the folder.
        if (!save(host, window, fs::path(folder) / (name + ".png"), out, error)) {
            return false;
        }
    }
    return save(host, nullptr, fs::path(folder) / "screen.png", out, error);
}

} // namespace xpsimtool
