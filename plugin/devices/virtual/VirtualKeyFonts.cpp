/*
 * Builds one shared ImGui font atlas per font scale for the virtual keypads, and reads a key font
 * table back out of it. virtualKeyFontAtlas gives sharedFontAtlas two things: a FontSet naming
 * every file plus the scale, and a fill callback. fillKeyFonts appends fonts in a fixed order: the
 * window font, then each family at each of the 7 sizes, then the unit-button font. Because of that
 * order, virtualKeyFontsIn can slice shared.fonts by position alone. A file that cannot be read or
 * rasterised is recorded in shared.problems and the atlas default font takes its places;
 * warnMissingKeyFonts logs each such problem once per process.
 */
#include "plugin/devices/virtual/VirtualKeyFonts.h"

#include "plugin/base/Logging.h"
#include "plugin/base/TextFile.h"
#include "plugin/ui/FontFiles.h"
#include "plugin/ui/QntImWindow.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace {

// Only these key sizes are multiplied by the font scale; the window and unit-button sizes stay
// fixed. At scale 1.5 the 50 step becomes 75 pixels.
constexpr int kSizeSteps = 7;
constexpr float kSizes[kSizeSteps] = {12.0f, 15.0f, 20.0f, 25.0f, 30.0f, 40.0f, 50.0f};
constexpr float kWindowPixels = 14.0f;
constexpr float kUnitButtonPixels = 30.0f;

struct FontFamily {
    const char* file;
    bool systemFolder; // X-Plane's own fonts, else the plugin's
};

// Table order is the family number in the key index family x 7 + step. Seven families times
// kSizeSteps gives the 49 key fonts that virtualKeyFontsIn expects between the window and
// unit-button entries.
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
    // An empty file counts as unreadable, so an empty result always means the file is unusable.
    if (!readTextFile(path, bytes) || bytes.empty()) {
        problems.push_back("Cannot read the font " + path);
    } else if (!fontBytesRasterisable(bytes, largestPixels)) {
        problems.push_back("The font " + path + " cannot be rasterised");
        // Cleared so the caller sees the same empty result for both kinds of failure.
        bytes.clear();
    }
    return bytes;
}

// Each load call appends exactly one ImFont to shared.fonts, in call order, even on failure, so
// positions stay aligned with the table index.
class FontLoader {
  public:
    FontLoader(SharedFontAtlas& shared, float largestPixels) : shared(shared), largestPixels(largestPixels) {}

    void load(const std::string& path, float size) {
        // Each file is read, checked (and logged) once, not again for each size.
        auto found = bytesByPath.find(path);
        if (found == bytesByPath.end()) {
            // The empty result of a failing file is cached too, so its problem is reported once
            // and its later sizes go straight to the fallback.
            found = bytesByPath.emplace(path, usableBytes(path, largestPixels, shared.problems)).first;
        }
        if (!found->second.empty()) {
            shared.fonts.push_back(addFontBytes(shared.atlas, found->second, size));
            return;
        }
        // The default font is added lazily and at most once per atlas, so an atlas whose files all
        // load contains no default font.
        if (fallback == nullptr) {
            fallback = shared.atlas.AddFontDefault();
        }
        shared.fonts.push_back(fallback);
    }

  private:
    SharedFontAtlas& shared;
    float largestPixels; // a file is checked once, at the largest size any of its fonts takes
    std::map<std::string, std::string> bytesByPath;
    ImFont* fallback = nullptr;
};

std::string windowFontPath() {
    return QntImWindow::SystemFontPath("Roboto-Regular.ttf");
}

std::string unitButtonFontPath() {
    return QntImWindow::SystemFontPath("Roboto-Bold.ttf");
}

// Every file the table reads, and the scale: what tells one table from another.
FontSet keyFontSet(float fontScale) {
    FontSet set;
    char scale[32];
    // %.9g prints enough significant digits to tell any two distinct floats apart, so slightly
    // different scales get different names and separate atlases.
    std::snprintf(scale, sizeof scale, "%.9g", static_cast<double>(fontScale));
    set.name = std::string("virtual keys at scale ") + scale;
    // The order of files mirrors the order in which fillKeyFonts loads them.
    set.files.push_back(windowFontPath());
    for (const FontFamily& family : kFamilies) {
        set.files.push_back(familyPath(family));
    }
    set.files.push_back(unitButtonFontPath());
    return set;
}

void fillKeyFonts(SharedFontAtlas& shared, float fontScale) {
    // The check size is the larger of 30 and 50 x scale. At scale 0.5 that is max(30, 25) = 30; at
    // scale 2 it is 100. The 14-pixel window font is below both.
    FontLoader loader(shared, std::max(kUnitButtonPixels, kSizes[kSizeSteps - 1] * fontScale));
    loader.load(windowFontPath(), kWindowPixels);
    for (const FontFamily& family : kFamilies) {
        const std::string path = familyPath(family);
        for (float size : kSizes) {
            loader.load(path, size * fontScale);
        }
    }
    loader.load(unitButtonFontPath(), kUnitButtonPixels);
}

} // namespace

std::shared_ptr<SharedFontAtlas> virtualKeyFontAtlas(float fontScale) {
    // The callback captures fontScale by value, so it does not depend on this call's frame.
    return sharedFontAtlas(keyFontSet(fontScale),
                           [fontScale](SharedFontAtlas& shared) { fillKeyFonts(shared, fontScale); });
}

VirtualKeyFonts virtualKeyFontsIn(const SharedFontAtlas& shared) {
    VirtualKeyFonts fonts;
    // Expects 49 + 2 = 51 entries. Any other count returns the default table: all null fonts and
    // no problems.
    if (shared.fonts.size() != static_cast<std::size_t>(kVirtualKeyFontCount) + 2) {
        return fonts;
    }
    fonts.window = shared.fonts.front();
    // The 49 key fonts sit between the first entry (window) and the last (unit buttons).
    std::copy(shared.fonts.begin() + 1, shared.fonts.end() - 1, fonts.keys.begin());
    fonts.unitButtons = shared.fonts.back();
    fonts.unusableFiles = shared.problems;
    return fonts;
}

void warnMissingKeyFonts(VirtualKeyFonts& fonts) {
    // Static across every table, atlas and scale, so identical problem text is logged once per
    // process.
    static std::set<std::string> warned;
    for (const std::string& problem : fonts.unusableFiles) {
        if (warned.insert(problem).second) {
            logMessage("[WARNING] %s; the virtual keypads use the default font instead", problem.c_str());
        }
    }
    // Emptied so a later call on the same table logs nothing again.
    fonts.unusableFiles.clear();
}
