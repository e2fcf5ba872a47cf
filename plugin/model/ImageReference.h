#pragma once
#include <string>

// An image by name, path and Base64 text. In the image store its UUID holds its cache key (the
// name, "_" and the MD5 of the Base64 text); in a colour item it names the cached image it
// refers to. The texture number is also the image number sent to the Stream Deck companion.
struct ImageReference {
    void reset() { *this = ImageReference(); }

    int fileSize = 0;
    int useCount = 0;
    int width = 0;
    int height = 0;
    int textureId = 0; // 0: no texture
    std::string Name;
    std::string upperName;
    std::string Base64;
    std::string UUID;
    std::string Path; // below the images folder, for example Buttons/red.png
};
