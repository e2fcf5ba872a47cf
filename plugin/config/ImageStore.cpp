/*
 * Keeps the keypad configuration manager's image cache in step with the PNG and JPG files under
 * the plugin's images folder and with every key that shows a picture. A cache entry is keyed by
 * the image name plus the MD5 of its Base64 text and owns that text and its texture. Each key
 * record that uses the picture holds a copy with the Base64 cleared and adds one to the entry's
 * useCount. rebuildImageCache orders the work: scan the folder, give path-less cache entries a
 * file path by name, register changed files under new keys with old-to-new aliases, drop the
 * replaced entries, then rebind every holder and call the Stream Deck hooks. Aliases exist only
 * during a rebuild.
 */
#include "plugin/config/ImageStore.h"

#include "common/Base64.h"
#include "common/Md5.h"
#include "plugin/base/DirectoryNode.h"
#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/ImageTextures.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

namespace {

// A function-local static, so the hooks exist on first use; setStreamDeckImageHooks overwrites
// them.
StreamDeckImageHooks& streamDeckHooks() {
    static StreamDeckImageHooks hooks;
    return hooks;
}

std::string imagesFolder() {
    return getPluginDirectory() + "images/";
}

bool isImageFileName(const FileEntry& file, const char* upperExtension) {
    // Matches the extension anywhere in the upper-case name, not only at its end: "A.PNG.TXT" also
    // counts as a PNG.
    return file.upperName.find(upperExtension) != std::string::npos;
}

// Holders keep copies of the cached fields; the cache keeps the only Base64.
void bindToCached(ImageReference& reference, ImageReference& cached) {
    // The copy includes the cached textureId and useCount, so the holder draws with the cache's
    // texture.
    reference = cached;
    reference.Base64.clear();
    ++cached.useCount;
}

class ReferenceBinder {
  public:
    explicit ReferenceBinder(KeyPadConfigurationManager& manager) : manager(manager) {}

    // Only items that show an image are bound, and the flashing image only in two-image mode.
    void bindKey(KeyPadKey& key, int unit, int shift, int keyIndex) {
        for (ColorItem& item : key.keyColors.items) {
            if (item.backgroundImageMode == ColorItem::kNoImage) {
                continue;
            }
            bind(item.imageReference, unit, shift, keyIndex);
            if (item.backgroundImageMode == ColorItem::kTwoImages) {
                bind(item.flashingImageReference, unit, shift, keyIndex);
            }
        }
    }

    // Each shift state with its own layer and the overlay source layer, so the overlay layer is
    // visited once per shift state.
    void bindUnit(KeyPadUnit& unit, int unitIndex) {
        // Because the overlay key is visited once per shift state, each of its images adds 2 to
        // the cached useCount.
        for (int shift = 0; shift < 2; ++shift) {
            for (int k = 0; k < kKeyPadKeyCount; ++k) {
                bindKey(unit.key(shift, k), unitIndex, shift, k);
                bindKey(unit.key(KeyPadUnit::kOverlayLayer, k), unitIndex, shift, k);
            }
        }
    }

    void bindConfiguration(KeyPadConfiguration& configuration) {
        for (int u = 0; u < kKeyPadUnitCount; ++u) {
            // Units the configuration does not use return null and are skipped.
            if (KeyPadUnit* unit = configuration.usedUnit(u))
                bindUnit(*unit, u);
        }
    }

    void bindCopiedKeys(KeyPadConfiguration& configuration) {
        for (auto& entry : configuration.copiedKeys) {
            CopiedKey& copied = entry.second;
            // Copied keys are bound with the unit, shift and index they came from, so any error
            // line names their origin.
            bindKey(copied.key, copied.unit, copied.shift, copied.keyIndex);
        }
    }

    std::string errors;

  private:
    void bind(ImageReference& reference, int unit, int shift, int keyIndex) {
        // An empty UUID means the item names no picture, so there is nothing to bind or report.
        if (reference.UUID.empty()) {
            return;
        }
        if (ImageReference* cached = manager.findImage(reference.UUID)) {
            bindToCached(reference, *cached);
            return;
        }
        // Never keep a texture number the cache may have deleted.
        reference.textureId = 0;
        // For an overlay key, the shift reported is the shift state being visited, not the overlay
        // layer.
        errors += "[ERROR] Unable to match image reference on unit:shift:key " + std::to_string(unit) + ":" +
                  std::to_string(shift) + ":" + std::to_string(keyIndex) + "\n";
    }

    KeyPadConfigurationManager& manager;
};

void deleteImageFileTextures(KeyPadConfigurationManager& manager) {
    for (auto& folder : manager.imageFilesByFolder) {
        for (ImageReference& image : folder.second) {
            deleteImageTexture(image);
        }
    }
}

void indexImageFilesByPath(KeyPadConfigurationManager& manager) {
    manager.imageFilesByPath.clear();
    for (auto& folder : manager.imageFilesByFolder) {
        for (ImageReference& image : folder.second) {
            // The map visits folders in key order, and names are already sorted within each
            // folder, so among equal Paths the one found first is kept.
            manager.imageFilesByPath.emplace(image.Path, &image); // the first of a Path stays
        }
    }
}

std::string folderKey(const std::string& folderPath) {
    const std::string pluginFolder = getPluginDirectory();
    // Paths under the plugin folder are keyed relative to it; any other path stays whole.
    if (folderPath.compare(0, pluginFolder.size(), pluginFolder) == 0) {
        return folderPath.substr(pluginFolder.size());
    }
    return folderPath;
}

void collectFolderFiles(const DirectoryNode& folder, std::vector<ImageReference>& images) {
    // All PNG files of the folder are read before the JPG files; scanImageFolder's stable sort
    // later orders them by name.
    for (const char* extension : {".PNG", ".JPG"}) {
        for (const FileEntry& file : folder.files) {
            if (!isImageFileName(file, extension)) {
                continue;
            }
            ImageReference image;
            // Files that cannot be read or are too large are skipped and never reach the cache.
            if (!readImageFile(image, folder.path + file.name, true)) {
                continue;
            }
            image.Name = file.name;
            image.upperName = file.upperName;
            // The UUID is the cache key the file's current bytes would get, so comparing it with a
            // cached key shows whether the file changed.
            image.UUID = imageCacheKey(image.Name, image.Base64);
            images.push_back(std::move(image));
        }
    }
}

// Old cache keys of images whose file now has other bytes or another name, with the new keys
// registered for them; the keys of cached images without a file go to missing.
std::vector<std::string> replaceChangedImages(KeyPadConfigurationManager& manager, std::string& missing) {
    std::vector<std::string> replaced;
    // The keys are copied first because registerImage inserts into cachedImages; walking a
    // snapshot keeps newly registered entries from being visited in this loop.
    std::vector<std::string> keys;
    for (const auto& entry : manager.cachedImages) {
        keys.push_back(entry.first);
    }
    for (const std::string& key : keys) {
        const ImageReference& cached = manager.cachedImages.at(key);
        // Entries are matched to files by Path; an entry that matchCachedImagesToFiles could not
        // give a Path counts as missing.
        const auto file = manager.imageFilesByPath.find(cached.Path);
        if (file == manager.imageFilesByPath.end()) {
            missing += cached.UUID + "\n";
            continue;
        }
        if (cached.UUID == file->second->UUID) {
            continue;
        }
        const std::string& oldKey = key;
        // If the new key is already cached, registerImage returns it without adding a second
        // entry.
        const std::string newKey = registerImage(manager, *file->second);
        if (newKey.empty()) {
            continue; // an emptied file replaces nothing
        }
        replaced.push_back(oldKey);
        // emplace keeps the first alias if an old key is somehow listed twice.
        manager.imageAliases.emplace(oldKey, newKey);
    }
    return replaced;
}

bool removeCachedImages(KeyPadConfigurationManager& manager, const std::vector<std::string>& keys) {
    bool textureDeleted = false;
    for (const std::string& key : keys) {
        const auto found = manager.cachedImages.find(key);
        if (found == manager.cachedImages.end()) {
            continue;
        }
        // Reports whether any removed entry had a texture, so callers know whether holders could
        // still point at a deleted texture number.
        textureDeleted = textureDeleted || found->second.textureId != 0;
        deleteImageTexture(found->second);
        manager.cachedImages.erase(found);
    }
    return textureDeleted;
}

// Every record that may hold a cached image's fields: the open configurations (the fallback
// while it stands in for them), their copied keys and the editors' scratch unit.
void bindAllHolders(KeyPadConfigurationManager& manager) {
    ReferenceBinder binder(manager);
    const int count = manager.getConfigurationCount();
    for (int i = 0; i < count; ++i) {
        KeyPadConfiguration* configuration = manager.getConfiguration(i);
        binder.bindConfiguration(*configuration);
        binder.bindCopiedKeys(*configuration);
    }
    if (count == 0) {
        binder.bindConfiguration(manager.getCurrentConfiguration());
        binder.bindCopiedKeys(manager.getCurrentConfiguration());
    }
    // The scratch unit is bound as unit 0, so its error lines read unit 0.
    binder.bindUnit(manager.scratchUnit(), 0);
}

} // namespace

std::string imageCacheKey(const std::string& name, const std::string& base64) {
    // Example: "logo.png" with some text gives "logo.png_" followed by the MD5 of that text, so
    // the same name with other bytes gets another key.
    return name + "_" + md5Hex(base64);
}

std::string registerImage(KeyPadConfigurationManager& manager, const ImageReference& image) {
    // Empty text registers nothing and returns an empty key, which callers treat as no
    // replacement.
    if (image.Base64.empty()) {
        return std::string();
    }
    const std::string key = imageCacheKey(image.Name, image.Base64);
    // An existing key leaves the entry as it is, including its useCount; only a new entry starts
    // at 1.
    if (manager.cachedImages.count(key) == 0) {
        ImageReference copy = image;
        // A copy of a bound or file image must not share that holder's texture.
        copy.textureId = 0;
        copy.useCount = 1;
        copy.UUID = key;
        loadImageTexture(copy);
        manager.cachedImages.emplace(key, std::move(copy));
    }
    return key;
}

bool readImageFile(ImageReference& image, const std::string& filePath, bool withTexture) {
    // Only regular files of a bounded size: a pipe or a device named as an image never blocks.
    std::string bytes;
    if (!readTextFile(filePath, bytes)) {
        return false;
    }
    if (bytes.size() > kLargestImageFile) {
        // kLargestImageFile >> 20 is its size in MB, 64.
        logMessage("[ERROR] Larger than %d MB, not read: %s", static_cast<int>(kLargestImageFile >> 20),
                   filePath.c_str());
        return false;
    }
    // The size fits an int because it is at most 64 MB here.
    image.fileSize = static_cast<int>(bytes.size());
    image.Base64 = base64Encode(bytes);
    if (withTexture) {
        loadImageTexture(image, filePath);
    }
    const std::string folder = imagesFolder();
    // Path is set only for files strictly inside the images folder; for any other file it stays as
    // it was.
    if (filePath.size() > folder.size() && filePath.compare(0, folder.size(), folder) == 0) {
        image.Path = filePath.substr(folder.size());
    }
    return true;
}

void collectImageFiles(const DirectoryNode& folder,
                       std::map<std::string, std::vector<ImageReference>>& imageFilesByFolder) {
    for (const DirectoryNode& child : folder.children) {
        collectImageFiles(child, imageFilesByFolder);
    }
    std::vector<ImageReference> images;
    collectFolderFiles(folder, images);
    if (!images.empty()) {
        // Folders without any image get no entry.
        imageFilesByFolder.emplace(folderKey(folder.path), std::move(images));
    }
}

void scanImageFolder(KeyPadConfigurationManager& manager) {
    // The path index points into the folder vectors, so it is cleared before those vectors are
    // destroyed.
    manager.imageFilesByPath.clear();
    deleteImageFileTextures(manager);
    manager.imageFilesByFolder.clear();
    DirectoryNode root(imagesFolder());
    ScanProgress progress;
    root.scan(progress);
    collectImageFiles(root, manager.imageFilesByFolder);
    for (auto& folder : manager.imageFilesByFolder) {
        // Stable, so a PNG and a JPG of the same name keep PNG first.
        std::stable_sort(folder.second.begin(), folder.second.end(),
                         [](const ImageReference& a, const ImageReference& b) { return a.Name < b.Name; });
    }
    // Sorting moves the images, so the index is built only after it, to point at their final
    // places.
    indexImageFilesByPath(manager);
}

void matchCachedImagesToFiles(KeyPadConfigurationManager& manager) {
    // A multimap because the same file name can appear in several folders.
    std::multimap<std::string, const ImageReference*> filesByName;
    for (const auto& folder : manager.imageFilesByFolder) {
        for (const ImageReference& file : folder.second) {
            filesByName.emplace(file.Name, &file);
        }
    }
    for (auto& entry : manager.cachedImages) {
        ImageReference& cached = entry.second;
        // Entries that already have a Path are left alone; only unplaced ones are matched.
        if (!cached.Path.empty()) {
            continue;
        }
        const auto range = filesByName.equal_range(cached.Name);
        const auto count = std::distance(range.first, range.second);
        if (count == 0) {
            logMessage("Unable to match cached image: %s with an image file", cached.UUID.c_str());
        } else if (count == 1) {
            cached.Path = range.first->second->Path;
        } else {
            // With several files of that name, the first whose text is identical to the cached
            // text supplies the Path.
            const auto same = std::find_if(range.first, range.second, [&cached](const auto& file) {
                return file.second->Base64 == cached.Base64;
            });
            if (same != range.second) {
                cached.Path = same->second->Path;
            } else {
                logMessage("The cached image: %s is not the same as any of the %s image files",
                           cached.UUID.c_str(), cached.Name.c_str());
            }
        }
    }
}

std::string matchImageReferences(KeyPadConfiguration& configuration) {
    KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
    // Also with an empty cache: the load is the one place that names a picture nobody holds.
    ReferenceBinder binder(manager);
    binder.bindConfiguration(configuration);
    return binder.errors;
}

void rebuildImageCache(KeyPadConfigurationManager& manager) {
    scanImageFolder(manager);
    matchCachedImagesToFiles(manager);
    // Cleared first so aliases from an earlier rebuild play no part in this one.
    manager.imageAliases.clear();
    std::string missing;
    const std::vector<std::string> replaced = replaceChangedImages(manager, missing);
    // The replaced entries go only after their new keys are registered, and before any holder is
    // rebound.
    const bool textureDeleted = removeCachedImages(manager, replaced);
    // The Stream Deck side rebinds its own references before the keypad holders are rebound below.
    if (streamDeckHooks().matchImageReferences) {
        streamDeckHooks().matchImageReferences();
    }
    bindAllHolders(manager);
    // Called only when a removed entry had a texture, the only case in which a drawn texture
    // number changed.
    if (textureDeleted && streamDeckHooks().imagesReplaced) {
        streamDeckHooks().imagesReplaced();
    }
    if (!missing.empty()) {
        showMessageBox(
            "WARNING", "%s",
            ("Unable to find image files for the following cached images...\n\n" + missing).c_str());
    }
    // Cleared again so the aliases last only for this rebuild.
    manager.imageAliases.clear();
}

void releaseImageStore(KeyPadConfigurationManager& manager) {
    // The same order as scanImageFolder: the index goes before the vectors it points into.
    manager.imageFilesByPath.clear();
    deleteImageFileTextures(manager);
    manager.imageFilesByFolder.clear();
    for (auto& entry : manager.cachedImages) {
        deleteImageTexture(entry.second);
    }
    manager.cachedImages.clear();
    manager.imageAliases.clear();
    forgetPendingImages();
}

void setStreamDeckImageHooks(StreamDeckImageHooks hooks) {
    streamDeckHooks() = std::move(hooks);
}
