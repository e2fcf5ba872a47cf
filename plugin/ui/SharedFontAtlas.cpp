#include "plugin/ui/SharedFontAtlas.h"

#include "plugin/base/FileStamp.h"
#include "plugin/ui/FontFiles.h"

#include "XPLMGraphics.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>

namespace {

struct CachedAtlas {
    FontSet set;
    std::vector<FileStamp> stamps;
    std::shared_ptr<SharedFontAtlas> atlas;
};

std::vector<CachedAtlas>& cachedAtlases() {
    static std::vector<CachedAtlas> cache;
    return cache;
}

int atlasesBuilt = 0;

std::vector<FileStamp> stampsOf(const std::vector<std::string>& files) {
    std::vector<FileStamp> stamps(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        readFileStamp(files[i], stamps[i]); // a file that is not there keeps the stamp no file has
    }
    return stamps;
}

bool sameSet(const FontSet& a, const FontSet& b) {
    return a.name == b.name && a.files == b.files;
}

// An atlas no window holds any more goes when another is built: the sets the windows use now stay,
// so a reload that closes and reopens its windows finds them.
void forgetUnheldAtlases() {
    std::vector<CachedAtlas>& cache = cachedAtlases();
    cache.erase(std::remove_if(cache.begin(), cache.end(),
                               [](const CachedAtlas& cached) { return cached.atlas.use_count() == 1; }),
                cache.end());
}

} // namespace

SharedFontAtlas::~SharedFontAtlas() {
    if (texture != 0) {
        const auto number = static_cast<GLuint>(texture);
        glDeleteTextures(1, &number);
    }
}

void SharedFontAtlas::prepareTexture(const std::string& windowTitle) {
    if (rasterised) {
        return;
    }
    rasterised = true;
    texture = rasteriseFontTexture(atlas, windowTitle);
}

int rasteriseFontTexture(ImFontAtlas& atlas, const std::string& windowTitle) {
    buildFontAtlas(atlas, windowTitle);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    int texture = 0;
    XPLMGenerateTextureNumbers(&texture, 1);
    XPLMBindTexture2d(texture, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (pixels != nullptr) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)));
    return texture;
}

std::shared_ptr<SharedFontAtlas> sharedFontAtlas(const FontSet& set, const FontSetFiller& fill) {
    const std::vector<FileStamp> stamps = stampsOf(set.files);
    std::vector<CachedAtlas>& cache = cachedAtlases();
    const auto found = std::find_if(cache.begin(), cache.end(), [&](const CachedAtlas& cached) {
        return sameSet(cached.set, set) && cached.stamps == stamps;
    });
    if (found != cache.end()) {
        return found->atlas;
    }
    // A changed file's old atlas stays with the windows that hold it, not in the cache.
    cache.erase(std::remove_if(cache.begin(), cache.end(),
                               [&](const CachedAtlas& cached) { return sameSet(cached.set, set); }),
                cache.end());
    forgetUnheldAtlases();
    auto atlas = std::make_shared<SharedFontAtlas>();
    fill(*atlas);
    ++atlasesBuilt;
    cache.push_back(CachedAtlas{set, stamps, atlas});
    return atlas;
}

int sharedFontAtlasesBuilt() {
    return atlasesBuilt;
}

void forgetSharedFontAtlases() {
    cachedAtlases().clear();
}
