#pragma once
#include "plugin/config/ImagePixels.h"
#include "plugin/model/ImageReference.h"

#include <chrono>
#include <string>

class KeyPadConfigurationManager;

// OpenGL textures of the image store's pictures. Main thread only, while X-Plane's GL context is
// current; without a context (logic tests) the calls do nothing harmful. Pixels are decoded off
// the frame: a texture shows nothing until its pixels are uploaded by a later frame.

// Checks the reference's Base64 (PNG or JPG) and its header, fills width and height, and gives it
// a texture number at once (in loading order; the Stream Deck side sends it as the image
// number) whose pixels follow. The former texture number is forgotten, not deleted: callers pass
// new references or copies that do not own a texture. An image refused by its length or its
// header, or one whose pixels do not decode, keeps or shows no picture and gets one "[ERROR] "
// line with shownName (the one-argument form shows the image's Name, else its Path).
void loadImageTexture(ImageReference& reference);
void loadImageTexture(ImageReference& reference, const std::string& shownName);

// Deletes the reference's texture, when it has one, forgets its number and its pending pixels.
void deleteImageTexture(ImageReference& reference);

// Once a frame: hands waiting texts to the decoder and uploads decoded pixels, about one large
// picture per frame. Pixels of a texture deleted meanwhile are dropped.
void uploadDecodedImages(KeyPadConfigurationManager& manager);

// Uploads until no picture is left to decode, at most for the limit (tests and benchmarks);
// true when none is left.
bool finishImageDecoding(KeyPadConfigurationManager& manager, std::chrono::milliseconds limit);

// Drops every pending decode (the store is released) or also ends the decoder's thread (the
// plugin stops).
void forgetPendingImages();
void stopImageDecoding();
