#pragma once
#include "plugin/model/ImageReference.h"
#include "plugin/model/KeyPadConfiguration.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class DirectoryNode;
class KeyPadConfigurationManager;

// The image store held by the configuration manager: one cached copy of every image in use
// under its cache key (name, "_", MD5 of the Base64 text), each with its texture; the image
// files of the plugin's "images/" folder; and the binding of the configurations' colour items
// to the cached copies. Main thread only.

// name + "_" + md5Hex(base64)
std::string imageCacheKey(const std::string& name, const std::string& base64);

// Adds the image to the cache unless its key is there already; returns the key, "" for an
// image without Base64. A new entry gets its own texture and a use count of 1.
std::string registerImage(KeyPadConfigurationManager& manager, const ImageReference& image);

// Reads an image file into the reference (size, Base64, with the texture when asked). Path
// becomes the file's path below the plugin's "images/" folder when it lies there. False, with the
// reference unchanged, when the file cannot be read.
bool readImageFile(ImageReference& image, const std::string& filePath, bool withTexture);

// The ".PNG" then ".JPG" files of a listed folder tree, sub-folders first, into lists keyed by
// folder path relative to the plugin folder ("images/", "images/Buttons/").
void collectImageFiles(const DirectoryNode& folder,
                       std::map<std::string, std::vector<ImageReference>>& imageFilesByFolder);

// Frees the image files' textures and reads the plugin's "images/" folder again.
void scanImageFolder(KeyPadConfigurationManager& manager);

// Gives cached images without a Path the Path of the image file of the same name; logs those
// that match none.
void matchCachedImagesToFiles(KeyPadConfigurationManager& manager);

// Binds every colour item image of the configuration to the cache (copies the cached fields,
// drops the copy's Base64, counts a use). A reference whose key the cache does not know loses
// its texture number and adds one "[ERROR] Unable to match image reference on unit:shift:key "
// line to the returned text.
std::string matchImageReferences(KeyPadConfiguration& configuration);

// "Reload Images From Image Files": rescans the image files, replaces cached images whose file
// changed (their old textures are deleted), binds every holder of a cached image again and warns
// about cached images without a file.
void rebuildImageCache(KeyPadConfigurationManager& manager);

// Deletes every texture of the store and empties its maps (the manager's end).
void releaseImageStore(KeyPadConfigurationManager& manager);

// What the Stream Deck side does when the cache is rebuilt; it installs these. Empty: nothing.
struct StreamDeckImageHooks {
    std::function<void()> matchImageReferences; // bind its configuration's references again
    std::function<void()> imagesReplaced;       // forget the companion's image numbers, full update
};
void setStreamDeckImageHooks(StreamDeckImageHooks hooks);
