#pragma once
#include <imgui.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One font atlas for every window that draws with the same fonts at the same sizes: the files are
// read, checked and rasterised once, and the texture uploaded once. Main thread only.
class SharedFontAtlas {
  public:
    SharedFontAtlas() = default;
    ~SharedFontAtlas();
    SharedFontAtlas(const SharedFontAtlas&) = delete;
    SharedFontAtlas& operator=(const SharedFontAtlas&) = delete;

    // The atlas's texture: rasterised and uploaded by the first window that draws with it.
    void prepareTexture(const std::string& windowTitle);

    ImFontAtlas atlas;
    std::vector<ImFont*> fonts;        // what the set's filler added, in its order
    std::vector<std::string> problems; // what the filler found wrong with a file, for its warnings

  private:
    bool rasterised = false;
    int texture = 0;
};

// Builds the atlas (buildFontAtlas) and uploads its pixels into a new texture, whose number it
// returns.
int rasteriseFontTexture(ImFontAtlas& atlas, const std::string& windowTitle);

// A set of fonts: the files it reads, and a name that tells the sizes and whatever else the
// filler makes of them. Two windows asking for the same set share one atlas.
struct FontSet {
    std::string name;
    std::vector<std::string> files;
};

using FontSetFiller = std::function<void(SharedFontAtlas&)>;

// The set's atlas as built before, while the set's files are unchanged (by their stamps), or a new
// one that fill adds the fonts to. The windows holding an outdated one keep it until they go.
std::shared_ptr<SharedFontAtlas> sharedFontAtlas(const FontSet& set, const FontSetFiller& fill);

// How many atlases were filled since the process started: what tests count.
int sharedFontAtlasesBuilt();

// Forgets every atlas (at the plugin's stop); a window still holding one keeps it until it goes.
void forgetSharedFontAtlases();
