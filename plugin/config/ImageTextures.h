#pragma once
#include "plugin/model/ImageReference.h"

// OpenGL textures of the image store's pictures. Main thread only, while X-Plane's GL context is
// current; without a context (logic tests) the calls do nothing harmful.

// Decodes the reference's Base64 (PNG or JPG) and uploads it as a texture, filling width, height
// and textureId. The reference's former texture number is forgotten, not deleted: callers pass
// new references or copies that do not own a texture. An image that cannot be decoded keeps no
// texture; nothing is reported.
void loadImageTexture(ImageReference& reference);

// Deletes the reference's texture, when it has one, and forgets its number.
void deleteImageTexture(ImageReference& reference);
