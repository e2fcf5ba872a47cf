#include "plugin/config/ImageTextures.h"

#include "common/Base64.h"
#include "plugin/base/Logging.h"

#include "XPLMGraphics.h"

#include <GL/gl.h>
#include <stb/stb_image.h>

#include <climits>
#include <memory>
#include <string>

namespace {

struct PixelsDeleter {
    void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};
using Pixels = std::unique_ptr<unsigned char, PixelsDeleter>;

// Texture numbers come from X-Plane, so they never clash with the textures X-Plane or our
// windows hold.
int uploadTexture(const unsigned char* pixels, int width, int height) {
    int texture = 0;
    XPLMGenerateTextureNumbers(&texture, 1);
    XPLMBindTexture2d(texture, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return texture;
}

// The size the image's header states, checked before decoding: a small file can state a size
// whose pixels would take gigabytes.
bool hasKeyImageSize(const std::string& bytes, const std::string& shownName) {
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                              &width, &height, &channels) == 0) {
        return false;
    }
    if (width > kLargestImageSide || height > kLargestImageSide) {
        logMessage("[ERROR] The image %s is %d x %d pixels, larger than %d x %d: not shown", shownName.c_str(),
                   width, height, kLargestImageSide, kLargestImageSide);
        return false;
    }
    return true;
}

} // namespace

void loadImageTexture(ImageReference& reference) {
    loadImageTexture(reference, reference.Name.empty() ? reference.Path : reference.Name);
}

void loadImageTexture(ImageReference& reference, const std::string& shownName) {
    reference.textureId = 0;
    std::string bytes;
    if (!base64Decode(reference.Base64, bytes).empty() || bytes.empty() || bytes.size() > INT_MAX ||
        !hasKeyImageSize(bytes, shownName)) {
        return;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    const Pixels pixels(stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &width, &height, &channels, 4));
    if (!pixels) {
        return;
    }
    reference.width = width;
    reference.height = height;
    reference.textureId = uploadTexture(pixels.get(), width, height);
}

void deleteImageTexture(ImageReference& reference) {
    if (reference.textureId != 0) {
        const auto texture = static_cast<GLuint>(reference.textureId);
        glDeleteTextures(1, &texture);
        reference.textureId = 0;
    }
}
