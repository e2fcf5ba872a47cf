#include "ProgramPicture.h"

#include <stb/stb_image.h>

ProgramPicture::ProgramPicture(const std::string& path) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (data != nullptr) {
        pixels.assign(data, data + 4 * width * height);
        stbi_image_free(data);
    }
}
