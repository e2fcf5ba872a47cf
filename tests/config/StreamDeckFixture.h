#pragma once
#include "plugin/config/ImageStore.h"
#include "plugin/streamdeck/SDConfiguration.h"
#include "tests/config/FileOperationsFixture.h"

#include <memory>
#include <string>

// A Stream Deck document beside the configuration fixture's simulated X-Plane, with the files
// of the aircraft folder at hand.
class StreamDeckFixture : public FileOperationsFixture {
  protected:
    static constexpr const char* kPngBase64 =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmM"
        "IQAAAABJRU5ErkJggg==";

    void SetUp() override {
        FileOperationsFixture::SetUp();
        document = std::make_unique<SDConfiguration>();
    }

    void TearDown() override {
        document.reset();
        FileOperationsFixture::TearDown();
    }

    // Writes the document into the aircraft folder and loads it.
    bool loadStreamDeckFile(const nlohmann::json& file, const std::string& name = "sd.json") {
        return loadStreamDeckText(file.dump(4), name);
    }

    bool loadStreamDeckText(const std::string& text, const std::string& name = "sd.json") {
        writeFile(name, text);
        host->clearLog();
        return document->load(path(name));
    }

    // The cache key of the fixture's image, registered in the image store.
    std::string registerTestImage(const std::string& name = "dot.png") {
        ImageReference image;
        image.Name = name;
        image.Base64 = kPngBase64;
        return registerImage(*manager, image);
    }

    std::unique_ptr<SDConfiguration> document;
};
