#include "plugin/devices/virtual/VirtualKeyFonts.h"

#include "plugin/base/Logging.h"
#include "plugin/base/TextFile.h"
#include "plugin/ui/FontFiles.h"
#include "plugin/ui/QntImWindow.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

constexpr int kSizeSteps = 7;
constexpr float kSizes[kSizeSteps] = {12.0f, 15.0f, 20.0f, 25.0f, 30.0f, 40.0f, 50.0f};
constexpr float kWindowPixels = 14.0f;
constexpr float kUnitButtonPixels = 30.0f;

struct FontFamily {
    const char* file;
    bool systemFolder; // X-Plane's own fonts, else the plugin's
};

constexpr FontFamily kFamilies[] = {
    {"Roboto-Bold.ttf", true},         {"Roboto-Regular.ttf", true},   {"Arrows.ttf", false},
    {"overpass-mono-bold.otf", false}, {"Combined-Symbol.ttf", false}, {"DSEG7Classic-Bold.ttf", false},
    {"DSEG14Classic-Bold.ttf", false},
};

std::string familyPath(const FontFamily& family) {
    return family.systemFolder ? QntImWindow::SystemFontPath(family.file)
                               : QntImWindow::PluginFontPath(family.file);
}

// The file's bytes when the atlas can draw them at every size up to largestPixels, else empty
// with the reason noted for the warning.
std::string usableBytes(const std::string& path, float largestPixels, std::vector<std::string>& problems) {
    std::string bytes;
    if (!readTextFile(path, bytes) || bytes.empty()) {
        problems.push_back("Cannot read the font " + path);
    } else if (!fontBytesRasterisable(bytes, largestPixels)) {
        problems.push_back("The font " + path + " cannot be rasterised");
        bytes.clear();
    }
    return bytes;
}

class FontLoader {
  public:
    FontLoader(VirtualKeyFonts& fonts, float largestPixels) : fonts(fonts), largestPixels(largestPixels) {}

    ImFont* load(const std::string& path, float size) {
        // Each file is read, checked (and logged) once, not again for each size.
        auto found = bytesByPath.find(path);
        if (found == bytesByPath.end()) {
            found = bytesByPath.emplace(path, usableBytes(path, largestPixels, fonts.unusableFiles)).first;
        }
        if (!found->second.empty()) {
            return addFontBytes(found->second, size);
        }
        if (fallback == nullptr) {
            fallback = ImGui::GetIO().Fonts->AddFontDefault();
        }
        return fallback;
    }

  private:
    VirtualKeyFonts& fonts;
    float largestPixels; // a file is checked once, at the largest size any of its fonts takes
    std::map<std::string, std::string> bytesByPath;
    ImFont* fallback = nullptr;
};

} // namespace

VirtualKeyFonts loadVirtualKeyFonts(float fontScale) {
    VirtualKeyFonts fonts;
    FontLoader loader(fonts, std::max(kUnitButtonPixels, kSizes[kSizeSteps - 1] * fontScale));
    fonts.window = loader.load(QntImWindow::SystemFontPath("Roboto-Regular.ttf"), kWindowPixels);
    size_t index = 0;
    for (const FontFamily& family : kFamilies) {
        const std::string path = familyPath(family);
        for (float size : kSizes) {
            fonts.keys[index++] = loader.load(path, size * fontScale);
        }
    }
    fonts.unitButtons = loader.load(QntImWindow::SystemFontPath("Roboto-Bold.ttf"), kUnitButtonPixels);
    return fonts;
}

void warnMissingKeyFonts(VirtualKeyFonts& fonts) {
    static std::set<std::string> warned;
    for (const std::string& problem : fonts.unusableFiles) {
        if (warned.insert(problem).second) {
            logMessage("[WARNING] %s; the virtual keypads use the default font instead", problem.c_str());
        }
    }
    fonts.unusableFiles.clear();
}
