#pragma once
#include "plugin/model/ImageReference.h"

#include <string>

// OpenGL textures of the image store's pictures. Main thread only, while X-Plane's GL context is
// current; without a context (logic tests) the calls do nothing harmful.

// No key image needs more; a larger one is refused before its pixels are decoded.
constexpr int kLargestImageSide = 4096;

// Decodes the reference's Base64 (PNG or JPG) and uploads it as a texture, filling width, height
// and textureId. The reference's former texture number is forgotten, not deleted: callers pass
// new references or copies that do not own a texture. An image that cannot be decoded keeps no
// texture and is not reported; one larger than kLargestImageSide either way keeps none and gets
// an "[ERROR] " line with shownName (the one-argument form shows the image's Name, else its Path).
void loadImageTexture(ImageReference& reference);
void loadImageTexture(ImageReference& reference, const std::string& shownName);

// Deletes the reference's texture, when it has one, and forgets its number.
void deleteImageTexture(ImageReference& reference);
