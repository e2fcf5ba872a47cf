#include "plugin/devices/virtual/VirtualKeyFonts.h"

#include "plugin/base/Logging.h"
#include "plugin/base/TextFileReader.h"
#include "plugin/ui/FontFiles.h"
#include "plugin/ui/QntImWindow.h"

#include <set>

namespace {

constexpr int kSizeSteps = 7;
constexpr float kSizes[kSizeSteps] = {12.0f, 15.0f, 20.0f, 25.0f, 30.0f, 40.0f, 50.0f};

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

bool readable(const std::string& path) {
    TextFileReader file(path);
    return file.isOpen() && !file.nextPiece().empty();
}

class FontLoader {
  public:
    explicit FontLoader(VirtualKeyFonts& fonts) : fonts(fonts) {}

    ImFont* load(const std::string& path, float size) {
        // A file found unreadable once is not tried (and logged) again for each size.
        if (missing.count(path) == 0 && readable(path)) {
            return addFontFile(path, size);
        }
        if (missing.insert(path).second) {
            fonts.missingFiles.push_back(path);
        }
        if (fallback == nullptr) {
            fallback = ImGui::GetIO().Fonts->AddFontDefault();
        }
        return fallback;
    }

  private:
    VirtualKeyFonts& fonts;
    std::set<std::string> missing;
    ImFont* fallback = nullptr;
};

} // namespace

VirtualKeyFonts loadVirtualKeyFonts(float fontScale) {
    VirtualKeyFonts fonts;
    FontLoader loader(fonts);
    fonts.window = loader.load(QntImWindow::SystemFontPath("Roboto-Regular.ttf"), 14.0f);
    size_t index = 0;
    for (const FontFamily& family : kFamilies) {
        const std::string path = familyPath(family);
        for (float size : kSizes) {
            fonts.keys[index++] = loader.load(path, size * fontScale);
        }
    }
    fonts.unitButtons = loader.load(QntImWindow::SystemFontPath("Roboto-Bold.ttf"), 30.0f);
    return fonts;
}

void warnMissingKeyFonts(VirtualKeyFonts& fonts) {
    static std::set<std::string> warned;
    for (const std::string& path : fonts.missingFiles) {
        if (warned.insert(path).second) {
            logMessage("[WARNING] Cannot read the font %s; the virtual keypads use the default font instead",
                       path.c_str());
        }
    }
    fonts.missingFiles.clear();
}
