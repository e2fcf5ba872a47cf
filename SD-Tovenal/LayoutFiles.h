#pragma once
#include "SD-Tovenal/LeastRecentlyUsed.h"

#include <cstddef>
#include <string>

// The dial layouts the plugin sent in full, as the files "layouts/UUID.json" the Stream Deck
// application reads whenever a dial names one. Whatever a local program sends, the files stay
// under kMaxBytes besides the ones dials show now: beyond, the layouts used least lately are
// removed, but never one a context shows; one line says so, once per link.
class LayoutFiles {
  public:
    static constexpr size_t kMaxBytes = 8u * 1024 * 1024;
    // A file takes whole blocks of the disk: a tiny layout counts as one block, so ever new tiny
    // layouts cannot pile up as countless files.
    static constexpr size_t kBlockBytes = 4096;

    enum class Kept { New, Again, NotWritten };

    explicit LayoutFiles(size_t maxBytes = kMaxBytes) : maxBytes(maxBytes) {}

    // Writes the layout's text under the UUID, marked as used now. Again when the UUID was kept
    // already; NotWritten, with a line in the log, when the file could not be written.
    Kept keep(const std::string& uuid, const std::string& text);
    // True when the UUID's file is kept, and marks it as used now.
    bool use(const std::string& uuid);
    // Which layout the context shows now; hide when it shows none of these.
    void show(const std::string& context, const std::string& uuid);
    void hide(const std::string& context);
    // A new link may be told once more that the bound was reached.
    void newLink() { boundLogged = false; }
    // The bytes the kept files take on the disk, in whole blocks.
    size_t fileBytes() const { return kept.cost(); }

  private:
    void trim();
    void remove(const std::string& uuid);

    const size_t maxBytes;
    LeastRecentlyUsed<std::string> kept; // by UUID, each as the blocks of its file
    bool boundLogged = false;
};
