#pragma once
#include "SD-Tovenal/LeastRecentlyUsed.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// The pictures the plugin sent in full on this link, by image number: the Base64 text, for
// "Update Image ID", and the file "images/N.png", which dials show by its path. Whatever a local
// program sends, the pictures kept stay under kMaxBytes, each counted as the whole blocks of its
// text or its file, whichever is larger (so at most kMaxBytes / kBlockBytes of them): beyond, the
// pictures used least lately are dropped, text and file, but never one a context shows; one line
// says so, once per link. A file stays while a context shows it.
class ImageCache {
  public:
    static constexpr size_t kMaxBytes = 32u * 1024 * 1024;
    static constexpr size_t kBlockBytes = 4096;

    explicit ImageCache(size_t maxBytes = kMaxBytes) : maxBytes(maxBytes) {}

    // The text kept under the number, marked as used now; null when none is kept.
    const std::string* find(uint32_t number);
    // Keeps the picture under the number, its text and its file (the decoded bytes); false with a
    // line in the log when the file could not be written (the text is kept all the same).
    bool keep(uint32_t number, const std::string& base64, const std::string& file);
    // Which picture the context shows now; hide when it shows none of the cache's.
    void show(const std::string& context, uint32_t number);
    void hide(const std::string& context);
    // A new link: every text goes, and every file no context shows.
    void clear();
    // What the pictures kept count for, in whole blocks.
    size_t keptBytes() const { return kept.cost(); }

  private:
    void dropBeyondBound();
    void forget(uint32_t number);
    // Removes the file of a number no longer kept, unless a context shows it.
    void removeFileWhenUnused(uint32_t number);

    const size_t maxBytes;
    LeastRecentlyUsed<uint32_t> kept;
    std::map<uint32_t, std::string> texts; // number -> Base64 text, for every number kept
    std::map<uint32_t, size_t> files;      // number -> file bytes, for every file written
    bool boundLogged = false;
};
