/*
 * Turns the Base64 text of images into OpenGL textures without holding up a frame.
 * loadImageTexture checks the header, hands out a texture number at once that shows one clear
 * pixel, and queues a ticket for the decoder. uploadDecodedImages, run each frame, takes the
 * decoder's results and uploads their rows in strips within a byte budget. PendingImages links
 * tickets and textures both ways, so deleting a texture cancels its decode and drops any rows
 * still to come. The two function-local statics, pendingImages() and rowUpload(), are the state
 * every function here shares.
 */
#include "plugin/config/ImageTextures.h"

#include "plugin/base/Logging.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include "XPLMGraphics.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <utility>

namespace {

// Decoded pixels waiting for frames to upload them.
constexpr std::size_t kHeldPixelBytes = std::size_t{128} * 1024 * 1024;

// The texture a ticket fills, and the name that any "[ERROR] " line for it shows.
struct PendingImage {
    int texture = 0;
    std::string shownName;
};

// The main thread's side of the decoder: which texture each ticket fills, the tickets whose text
// waits to be handed over (one text at a time is copied, so pending texts cost no memory twice).
class PendingImages {
  public:
    // Tickets count up from 1. forgetTexture runs first so a texture loaded again keeps only its
    // newest ticket: with ticket 3 pending for texture 7, add(7) erases and cancels ticket 3, then
    // records ticket 4.
    std::uint64_t add(int texture, const std::string& shownName) {
        const std::uint64_t ticket = nextTicket++;
        forgetTexture(texture);
        byTicket.emplace(ticket, PendingImage{texture, shownName});
        ticketOfTexture[texture] = ticket;
        return ticket;
    }

    // Does nothing for a texture without a ticket. The worker is only told to cancel when it
    // already exists, so forgetting never creates it. A forgotten ticket may stay in unsubmitted;
    // handOverTexts later finds no entry for it and skips it.
    void forgetTexture(int texture) {
        const auto found = ticketOfTexture.find(texture);
        if (found == ticketOfTexture.end()) {
            return;
        }
        byTicket.erase(found->second);
        if (worker) {
            worker->cancel(found->second);
        }
        ticketOfTexture.erase(found);
    }

    // The picture a result belongs to, taken off the list; none when it went meanwhile.
    bool takeTicket(std::uint64_t ticket, PendingImage& image) {
        const auto found = byTicket.find(ticket);
        if (found == byTicket.end()) {
            return false;
        }
        // Moved out before the erase, which destroys the map's element.
        image = std::move(found->second);
        ticketOfTexture.erase(image.texture);
        byTicket.erase(found);
        return true;
    }

    // The pointer is valid only until the next erase from byTicket.
    const PendingImage* find(std::uint64_t ticket) const {
        const auto found = byTicket.find(ticket);
        return found != byTicket.end() ? &found->second : nullptr;
    }

    // unsubmitted is emptied too, so no stale ticket is handed over after a clear.
    void clear() {
        byTicket.clear();
        ticketOfTexture.clear();
        unsubmitted.clear();
        if (worker) {
            worker->cancelAll();
        }
    }

    // A ticket stays until its last row is uploaded or its decode fails, so empty means nothing is
    // waiting, decoding or uploading.
    bool empty() const { return byTicket.empty(); }

    // Created on first use and again after stopImageDecoding has reset it.
    ImageDecodeWorker& decoder() {
        if (!worker) {
            worker = std::make_unique<ImageDecodeWorker>(decodeImagePixels, kHeldPixelBytes);
        }
        return *worker;
    }

    std::unique_ptr<ImageDecodeWorker> worker;
    // Tickets in loading order whose text has not yet been given to the decoder.
    std::deque<std::uint64_t> unsubmitted;

  private:
    std::uint64_t nextTicket = 1;
    std::map<std::uint64_t, PendingImage> byTicket;
    std::map<int, std::uint64_t> ticketOfTexture;
};

PendingImages& pendingImages() {
    static PendingImages pending;
    return pending;
}

void setTextureParameters() {
    // GL_UNPACK_ROW_LENGTH 0 means tightly packed rows of width pixels, which the strip offset
    // rowBytes * nextRow in uploadRows relies on.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// With null pixels, as startNextUpload calls it, this only allocates storage of the given size for
// glTexSubImage2D strips to fill.
void uploadPixels(int texture, const unsigned char* pixels, int width, int height) {
    XPLMBindTexture2d(texture, 0);
    setTextureParameters();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// A key draws its texture at once: until the pixels come it shows one clear pixel. Texture
// numbers come from X-Plane, so they never clash with the textures X-Plane or our windows hold.
int clearTexture() {
    static const unsigned char kClear[4] = {0, 0, 0, 0};
    int texture = 0;
    XPLMGenerateTextureNumbers(&texture, 1);
    uploadPixels(texture, kClear, 1, 1);
    return texture;
}

// Finds the live reference that holds the texture, searching the cache first and then the image
// files. The text is read from this owner at hand-over; null when no reference holds the number
// any more.
const ImageReference* ownerOfTexture(KeyPadConfigurationManager& manager, int texture) {
    for (const auto& entry : manager.cachedImages) {
        if (entry.second.textureId == texture) {
            return &entry.second;
        }
    }
    for (const auto& folder : manager.imageFilesByFolder) {
        for (const ImageReference& image : folder.second) {
            if (image.textureId == texture) {
                return &image;
            }
        }
    }
    return nullptr;
}

// One text at a time waits in the decoder, copied from its owner when handed over.
void handOverTexts(KeyPadConfigurationManager& manager) {
    PendingImages& pending = pendingImages();
    // Hands over a text only while the decoder holds none, so at most one copied text waits in it.
    // A ticket with an entry but no owner is taken off the list, so pending can still become
    // empty.
    while (!pending.unsubmitted.empty() && pending.decoder().waitingTexts() == 0) {
        const std::uint64_t ticket = pending.unsubmitted.front();
        pending.unsubmitted.pop_front();
        const PendingImage* image = pending.find(ticket);
        const ImageReference* owner = image != nullptr ? ownerOfTexture(manager, image->texture) : nullptr;
        if (owner != nullptr) {
            pending.decoder().submit(ticket, owner->Base64);
        } else if (image != nullptr) {
            PendingImage gone;
            pending.takeTicket(ticket, gone);
        }
    }
}

// The picture whose rows are being uploaded, frame by frame.
struct RowUpload {
    DecodedImage decoded;
    // Index of the first row not yet uploaded.
    int nextRow = 0;
};

RowUpload& rowUpload() {
    static RowUpload upload;
    return upload;
}

// Takes what the decoder finished up to the next picture (failures are logged and done) and
// starts that picture's upload; false when nothing was there.
bool startNextUpload() {
    PendingImages& pending = pendingImages();
    // At most one result per call.
    std::deque<DecodedImage> taken = pending.decoder().take(1);
    for (DecodedImage& decoded : taken) {
        const PendingImage* image = pending.find(decoded.ticket);
        // Its texture was forgotten meanwhile: the result is discarded.
        if (image == nullptr) {
            continue;
        }
        if (!decoded.failure.empty()) {
            PendingImage failed;
            pending.takeTicket(decoded.ticket, failed);
            logMessage("[ERROR] The image %s %s", failed.shownName.c_str(), decoded.failure.c_str());
            continue;
        }
        // Allocates the whole texture at the decoded size before the strips arrive.
        uploadPixels(image->texture, nullptr, decoded.width, decoded.height);
        rowUpload() = RowUpload{std::move(decoded), 0};
    }
    // True even when the one result taken failed or was discarded, so the caller tries again.
    return !taken.empty();
}

// Uploads rows of the current picture within the budget; the picture is dropped when its texture
// went meanwhile.
std::size_t uploadRows(std::size_t budget) {
    RowUpload& upload = rowUpload();
    PendingImages& pending = pendingImages();
    // The texture went meanwhile; the picture is dropped and nothing counts against the budget.
    const PendingImage* image = pending.find(upload.decoded.ticket);
    if (image == nullptr) {
        upload = RowUpload();
        return 0;
    }
    const DecodedImage& decoded = upload.decoded;
    // Width 512 gives 2048 bytes a row. A 4 MiB budget allows 2048 rows, capped at the 512 left. A
    // 1000-byte budget gives 0, raised to 1 row, so a call can go past its budget.
    const std::size_t rowBytes = static_cast<std::size_t>(decoded.width) * 4;
    const int rows = static_cast<int>(
        std::min<std::size_t>(std::max<std::size_t>(budget / rowBytes, 1), decoded.height - upload.nextRow));
    // Bound again because other drawing may bind other textures between frames.
    XPLMBindTexture2d(image->texture, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, upload.nextRow, decoded.width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    decoded.pixels.get() + rowBytes * static_cast<std::size_t>(upload.nextRow));
    upload.nextRow += rows;
    // Taking the ticket ends the picture, so pending can become empty.
    if (upload.nextRow >= decoded.height) {
        PendingImage done;
        pending.takeTicket(decoded.ticket, done);
        upload = RowUpload();
    }
    return rowBytes * static_cast<std::size_t>(rows);
}

} // namespace

void loadImageTexture(ImageReference& reference) {
    loadImageTexture(reference, reference.Name.empty() ? reference.Path : reference.Name);
}

void loadImageTexture(ImageReference& reference, const std::string& shownName) {
    // Reset first, so an image that is refused ends with 0.
    reference.textureId = 0;
    int width = 0;
    int height = 0;
    // An empty text means the header was accepted.
    const std::string refused = readImageHeader(reference.Base64, width, height);
    if (!refused.empty()) {
        logMessage("[ERROR] The image %s %s", shownName.c_str(), refused.c_str());
        return;
    }
    reference.width = width;
    reference.height = height;
    reference.textureId = clearTexture();
    PendingImages& pending = pendingImages();
    const std::uint64_t ticket = pending.add(reference.textureId, shownName);
    // Submits directly only when no earlier ticket waits and the decoder holds no text, which
    // keeps loading order and one text at a time.
    if (pending.unsubmitted.empty() && pending.decoder().waitingTexts() == 0) {
        pending.decoder().submit(ticket, reference.Base64);
    } else {
        pending.unsubmitted.push_back(ticket);
    }
}

void deleteImageTexture(ImageReference& reference) {
    if (reference.textureId != 0) {
        // Forgotten before the delete, so no later strip is uploaded to this number.
        pendingImages().forgetTexture(reference.textureId);
        const auto texture = static_cast<GLuint>(reference.textureId);
        glDeleteTextures(1, &texture);
        reference.textureId = 0;
    }
}

void uploadDecodedImages(KeyPadConfigurationManager& manager, std::size_t bytesPerFrame) {
    if (pendingImages().empty()) {
        // Nothing is pending, so any remaining strip has no ticket left.
        rowUpload() = RowUpload(); // its texture went
        return;
    }
    std::size_t uploaded = 0;
    // Ends when the budget is used up or startNextUpload finds no result.
    while (uploaded < bytesPerFrame) {
        if (!rowUpload().decoded.pixels && !startNextUpload()) {
            break;
        }
        if (rowUpload().decoded.pixels) {
            uploaded += uploadRows(bytesPerFrame - uploaded);
        }
    }
    // Handed over after the frame's uploads, once the decoder may have taken its text.
    handOverTexts(manager);
}

bool finishImageDecoding(KeyPadConfigurationManager& manager, std::chrono::milliseconds limit,
                         std::size_t bytesPerFrame) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    PendingImages& pending = pendingImages();
    for (;;) {
        uploadDecodedImages(manager, bytesPerFrame);
        const auto now = std::chrono::steady_clock::now();
        if (pending.empty() || now >= deadline) {
            return pending.empty();
        }
        // Sleeps until a result comes or the time left runs out, then uploads again.
        pending.decoder().waitForResult(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
    }
}

bool decodeWaitingImages(KeyPadConfigurationManager& manager, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    PendingImages& pending = pendingImages();
    for (;;) {
        // Clamped at zero, so a passed deadline asks for no wait at all.
        const auto left = std::max(deadline - std::chrono::steady_clock::now(),
                                   std::chrono::steady_clock::duration::zero());
        if (!pending.decoder().waitUntilDecoded(
                std::chrono::duration_cast<std::chrono::milliseconds>(left))) {
            return false;
        }
        // Everything was handed over and decoded.
        if (pending.unsubmitted.empty()) {
            return true;
        }
        handOverTexts(manager);
    }
}

void forgetPendingImages() {
    // The worker itself stays, so later loads reuse it.
    pendingImages().clear();
    rowUpload() = RowUpload();
}

void stopImageDecoding() {
    forgetPendingImages();
    // Cleared first, so the worker is cancelled before it is destroyed.
    pendingImages().worker.reset();
}
