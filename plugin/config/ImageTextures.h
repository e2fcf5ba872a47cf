#pragma once
#include "plugin/config/ImagePixels.h"
#include "plugin/model/ImageReference.h"

#include <chrono>
#include <cstddef>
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

// A frame uploads this many bytes of pixels at most, in strips of whole rows (at least one row):
// one picture of the largest texture side a frame, small ones many to a frame.
constexpr std::size_t kImageUploadBytesPerFrame = std::size_t{4} * 1024 * 1024;

// Once a frame: hands waiting texts to the decoder and uploads decoded pixels, about one large
// picture per frame. Pixels of a texture deleted meanwhile are dropped. Tests pass a smaller
// budget to cut a picture into many strips.
void uploadDecodedImages(KeyPadConfigurationManager& manager,
                         std::size_t bytesPerFrame = kImageUploadBytesPerFrame);

// Uploads until no picture is left to decode, at most for the limit (tests and benchmarks);
// true when none is left.
bool finishImageDecoding(KeyPadConfigurationManager& manager, std::chrono::milliseconds limit,
                         std::size_t bytesPerFrame = kImageUploadBytesPerFrame);

// Hands every waiting text to the decoder and waits, at most for the limit, until all are decoded,
// uploading nothing: the next frame then finds every picture ready (tests). True when all are.
bool decodeWaitingImages(KeyPadConfigurationManager& manager, std::chrono::milliseconds limit);

// Drops every pending decode (the store is released) or also ends the decoder's thread (the
// plugin stops).
void forgetPendingImages();
void stopImageDecoding();
