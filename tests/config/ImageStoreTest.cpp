// The image store: one cached copy and texture per image, the image files of the plugin's images
// folder, the binding of colour items to the cache and its rebuild from the files.
#include "plugin/config/ImageStore.h"
#include "common/Base64.h"
#include "common/Md5.h"
#include "plugin/config/ImagePixels.h"
#include "plugin/config/ImageTextures.h"
#include "plugin/streamdeck/SDConfiguration.h"
#include "tests/config/FileOperationsFixture.h"

#include <chrono>
#include <cstdint>
#include <cstring>

#include <GL/gl.h>
#include <stb/stb_image_write.h>

namespace {

using nlohmann::json;

// Write callback for stb_image_write: the encoder hands over the encoded file in pieces, and each
// piece is appended to the std::string passed as context, so the whole picture is built in memory
// without touching disk.
void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

// A 2 x 3 picture of one colour.
std::string pictureBytes(unsigned char red, unsigned char green, unsigned char blue, bool jpg = false) {
    // Width and height differ on purpose, so the checks of width 2 and height 3 further down can
    // tell them apart.
    constexpr int kWidth = 2;
    constexpr int kHeight = 3;
    std::vector<unsigned char> pixels;
    // Each of the 2 x 3 = 6 pixels gets four RGBA bytes with alpha 255, 24 bytes in all.
    for (int i = 0; i < kWidth * kHeight; ++i)
        pixels.insert(pixels.end(), {red, green, blue, 255});
    std::string bytes;
    // JPEG is written at quality 90 and keeps no alpha channel; the PNG rows are kWidth * 4 = 8
    // bytes apart, with no padding.
    if (jpg)
        stbi_write_jpg_to_func(appendBytes, &bytes, kWidth, kHeight, 4, pixels.data(), 90);
    else
        stbi_write_png_to_func(appendBytes, &bytes, kWidth, kHeight, 4, pixels.data(), kWidth * 4);
    return bytes;
}

// The small picture with a header that states another size (the checksum is not looked at).
std::string pictureStating(std::uint32_t width, std::uint32_t height) {
    std::string bytes = pictureBytes(255, 0, 0);
    // A PNG file has an 8-byte signature and then the IHDR chunk's 4-byte length and 4-byte type,
    // so width sits at bytes 16 to 19 and height at 20 to 23, most significant byte first. For
    // width 4097 (0x00001001) the shifts 24, 16, 8 and 0 give the bytes 0x00, 0x00, 0x10, 0x01.
    // The IHDR CRC is left as it was.
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<std::size_t>(16 + i)] = static_cast<char>(width >> (24 - 8 * i));
        bytes[static_cast<std::size_t>(20 + i)] = static_cast<char>(height >> (24 - 8 * i));
    }
    return bytes;
}

ImageReference imageNamed(const std::string& name, const std::string& bytes) {
    // Only Name and Base64 are set; UUID, Path and the texture fields keep their defaults, so
    // registerImage has to derive the key itself.
    ImageReference image;
    image.Name = name;
    image.Base64 = base64Encode(bytes);
    return image;
}

std::string keyOf(const std::string& name, const std::string& bytes) {
    // The key the tests expect registerImage to return: the name, an underscore and the MD5 hex of
    // the Base64 text, not of the raw bytes. The same bytes under two names therefore give two
    // keys, as the first test checks.
    return name + "_" + md5Hex(base64Encode(bytes));
}

class ImageStoreTest : public FileOperationsFixture {
  protected:
    // The hooks are cleared before the fixture's own teardown, because a test may install lambdas
    // that capture its local counters by reference and must not be called once those counters are
    // gone.
    void TearDown() override {
        setStreamDeckImageHooks({});
        FileOperationsFixture::TearDown();
    }

    // Tests compare this against a count taken just before a step rather than against an absolute
    // number.
    std::size_t texturesMade() const { return host->graphics().generatedTextures.size(); }

    std::string writeImage(const std::string& relative, const std::string& bytes) const {
        // The path is relative to the plugin's images folder. The value returned is what later log
        // checks use as the file's full name.
        return writePluginFile("images/" + relative, bytes);
    }

    // A colour item showing an image (and a flashing one) on a key of the current configuration.
    static ColorItem& imageItem(KeyPadKey& key, const std::string& uuid,
                                const std::string& flashingUuid = "") {
        // Two-image mode is chosen only when a flashing key is given. The element stored in the
        // key's list is returned, not the local copy, so the caller can change what the
        // configuration holds.
        ColorItem item;
        item.backgroundImageMode = flashingUuid.empty() ? ColorItem::kOneImage : ColorItem::kTwoImages;
        item.imageReference.UUID = uuid;
        item.flashingImageReference.UUID = flashingUuid;
        key.keyColors.items.push_back(item);
        return key.keyColors.items.back();
    }
};

// Registering the same name and bytes twice returns the same key and makes one texture. The same
// bytes under another name form a new entry with its own texture, and an empty reference yields an
// empty key and adds nothing.
TEST_F(ImageStoreTest, RegisteringTheSameImageTwiceLoadsOneTexture) {
    const std::string red = pictureBytes(255, 0, 0);
    const std::size_t before = texturesMade();
    const std::string key = registerImage(*manager, imageNamed("red.png", red));
    EXPECT_EQ(key, keyOf("red.png", red));
    EXPECT_EQ(registerImage(*manager, imageNamed("red.png", red)), key);
    EXPECT_EQ(texturesMade(), before + 1);

    const ImageReference& cached = manager->cachedImages.at(key);
    // The use count is still 1 after the second registration, so registering again does not count
    // holders; binding does, as the binding test shows when it reaches 2.
    EXPECT_EQ(cached.useCount, 1);
    EXPECT_EQ(cached.UUID, key);
    // A texture number exists right after registering, before any decoding; the numbering test
    // below shows numbers handed out at once and pixels arriving later.
    EXPECT_NE(cached.textureId, 0);
    EXPECT_EQ(cached.width, 2);
    EXPECT_EQ(cached.height, 3);

    EXPECT_EQ(registerImage(*manager, imageNamed("other.png", red)), keyOf("other.png", red));
    EXPECT_EQ(texturesMade(), before + 2);
    EXPECT_EQ(registerImage(*manager, ImageReference()), "");
    EXPECT_EQ(manager->cachedImages.size(), 2u);
}

TEST_F(ImageStoreTest, ACopiedReferenceStartsWithoutTheTextureItCameWith) {
    // The texture number 77 and use count 5 carried by the incoming reference are not taken into
    // the cache. The bytes do not decode, so the cached copy has texture 0, a fresh use count of
    // 1, and no texture is generated.
    ImageReference bound = imageNamed("broken.png", "not a picture");
    bound.textureId = 77;
    bound.useCount = 5;
    const std::size_t before = texturesMade();
    const std::string key = registerImage(*manager, bound);
    const ImageReference& cached = manager->cachedImages.at(key);
    EXPECT_EQ(cached.textureId, 0) << "undecodable: stored without a texture";
    EXPECT_EQ(cached.useCount, 1);
    EXPECT_EQ(texturesMade(), before);
}

// Folder keys end in "/", with "images/" for the top level. A folder holding no picture, such as
// Empty/, gets no entry, which leaves two folders.
TEST_F(ImageStoreTest, TheScanFindsPngAndJpgFilesOfEveryFolderInAnyCase) {
    const std::string red = pictureBytes(255, 0, 0);
    writeImage("b.JPG", pictureBytes(0, 0, 255, true));
    writeImage("a.png", pictureBytes(0, 255, 0));
    writeImage("c.Png.old", red);
    writeImage("notes.txt", "text");
    writeImage("Buttons/red.png", red);
    writeImage("Empty/readme.txt", "text");

    scanImageFolder(*manager);
    ASSERT_EQ(manager->imageFilesByFolder.size(), 2u);
    std::vector<std::string> names;
    for (const ImageReference& image : manager->imageFilesByFolder.at("images/"))
        names.push_back(image.Name);
    // Names come out in name order, not in the order they were written. A name holding .png
    // anywhere in any case, like c.Png.old, is listed too, and notes.txt is not.
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.JPG", "c.Png.old"}));

    // Path is relative to the images folder while the folder key keeps the "images/" prefix.
    // upperName is the upper-cased name, and the file's UUID is built the same way as a registered
    // image's key.
    const ImageReference& file = manager->imageFilesByFolder.at("images/Buttons/").at(0);
    EXPECT_EQ(file.Name, "red.png");
    EXPECT_EQ(file.upperName, "RED.PNG");
    EXPECT_EQ(file.Path, "Buttons/red.png");
    EXPECT_EQ(file.UUID, keyOf("red.png", red));
    EXPECT_EQ(file.fileSize, static_cast<int>(red.size()));
    EXPECT_NE(file.textureId, 0);
    ASSERT_EQ(manager->imageFilesByPath.count("Buttons/red.png"), 1u);
    // The path map points at the very element stored under imageFilesByFolder, not at a copy.
    EXPECT_EQ(manager->imageFilesByPath.at("Buttons/red.png"), &file);
    EXPECT_EQ(manager->imageFilesByPath.at("a.png")->Name, "a.png");
}

// A cached image without Path takes the path of the only file of its name, even when the bytes
// differ. Among several files of that name it takes the one with the same bytes. When several
// exist and none match, or no file has the name, Path stays empty and a log line names the key. A
// Path already set is kept.
TEST_F(ImageStoreTest, CachedImagesWithoutPathTakeThePathOfTheFileOfTheirName) {
    const std::string red = pictureBytes(255, 0, 0);
    const std::string blue = pictureBytes(0, 0, 255);
    writeImage("Buttons/red.png", red);
    writeImage("dup.png", red);
    writeImage("Other/dup.png", blue);
    writeImage("twin.png", red);
    writeImage("Other/twin.png", red);
    scanImageFolder(*manager);

    const std::string single = registerImage(*manager, imageNamed("red.png", blue));
    const std::string duplicate = registerImage(*manager, imageNamed("dup.png", blue));
    const std::string unequal = registerImage(*manager, imageNamed("twin.png", blue));
    const std::string alone = registerImage(*manager, imageNamed("alone.png", red));
    ImageReference withPath = imageNamed("placed.png", red);
    withPath.Path = "kept/placed.png";
    const std::string placed = registerImage(*manager, withPath);
    // The log is cleared so that the logHas checks below see only what matching writes.
    host->clearLog();

    matchCachedImagesToFiles(*manager);
    EXPECT_EQ(manager->cachedImages.at(single).Path, "Buttons/red.png") << "the only file of the name";
    EXPECT_EQ(manager->cachedImages.at(duplicate).Path, "Other/dup.png") << "the one with the same bytes";
    EXPECT_EQ(manager->cachedImages.at(unequal).Path, "");
    EXPECT_EQ(manager->cachedImages.at(alone).Path, "");
    EXPECT_EQ(manager->cachedImages.at(placed).Path, "kept/placed.png");
    EXPECT_TRUE(logHas("Unable to match cached image: " + alone + " with an image file")) << host->logText();
    EXPECT_TRUE(
        logHas("The cached image: " + unequal + " is not the same as any of the twin.png image files"));
}

// Binding copies name, size and texture number into the item but leaves its Base64 empty, while
// the cache keeps its own. The use count of 2 is one from registration plus one for the bound
// item. Each key that is not in the cache produces one error line.
TEST_F(ImageStoreTest, BindingCopiesTheCachedImageWithoutBase64AndNamesEveryUnknownKeyPerVisit) {
    const std::string red = pictureBytes(255, 0, 0);
    EXPECT_EQ(matchImageReferences(configuration()), "") << "an empty cache binds nothing";

    const std::string key = registerImage(*manager, imageNamed("red.png", red));
    ColorItem& bound = imageItem(configuration().unit(0).key(0, 3), key, "gone");
    ColorItem& overlay = imageItem(configuration().unit(0).key(KeyPadUnit::kOverlayLayer, 7), "nope");
    // A stale texture number on a reference whose key is unknown is reset to 0 by binding, as the
    // last check expects.
    overlay.imageReference.textureId = 99;

    const std::string prefix = "[ERROR] Unable to match image reference on unit:shift:key ";
    EXPECT_EQ(matchImageReferences(configuration()),
              prefix + "0:0:3\n" + prefix + "0:0:7\n" + prefix + "0:1:7\n");
    const ImageReference& cached = manager->cachedImages.at(key);
    EXPECT_EQ(bound.imageReference.textureId, cached.textureId);
    EXPECT_EQ(bound.imageReference.Name, "red.png");
    EXPECT_EQ(bound.imageReference.width, 2);
    EXPECT_TRUE(bound.imageReference.Base64.empty());
    EXPECT_FALSE(cached.Base64.empty());
    EXPECT_EQ(cached.useCount, 2);
    EXPECT_EQ(overlay.imageReference.textureId, 0) << "no stale texture number";
}

TEST_F(ImageStoreTest, ASavedConfigurationLoadsItsImagesOnceAndBindsItsKeys) {
    const std::string red = pictureBytes(255, 0, 0);
    const std::string key = registerImage(*manager, imageNamed("red.png", red));
    imageItem(configuration().unit(0).key(0, 0), key);
    // The item is made with an empty main key and a flashing key; its main key is then set to the
    // same key, so both references of the item name one cached image.
    imageItem(configuration().unit(1).key(1, 9), "", key);
    configuration().unit(1).key(1, 9).keyColors.items.back().imageReference.UUID = key;
    configuration().setPath(path("images.json"));
    ASSERT_EQ(saveConfiguration(configuration()), "");

    // Releasing empties the cache, so the load has to rebuild it from the images saved in the
    // file. Both keys refer to one image, so one texture is made.
    releaseImageStore(*manager);
    const std::size_t before = texturesMade();
    ASSERT_TRUE(loadKeyPadConfiguration(configuration())) << host->logText();
    EXPECT_EQ(texturesMade(), before + 1);
    ASSERT_EQ(manager->cachedImages.count(key), 1u);
    const int texture = manager->cachedImages.at(key).textureId;
    EXPECT_NE(texture, 0);
    EXPECT_EQ(configuration().unit(0).key(0, 0).keyColors.items.at(0).imageReference.textureId, texture);
    const ColorItem& flashing = configuration().unit(1).key(1, 9).keyColors.items.at(0);
    EXPECT_EQ(flashing.imageReference.textureId, texture);
    EXPECT_EQ(flashing.flashingImageReference.textureId, texture);
    EXPECT_TRUE(flashing.flashingImageReference.Base64.empty());
}

// A file of a few bytes can state a size whose pixels take gigabytes: it is refused before its
// pixels are decoded, from a keypad file, the images folder and a Stream Deck file alike.
TEST_F(ImageStoreTest, ImagesStatingMoreThan4096PixelsASideAreRefusedBeforeDecoding) {
    // Three cases: both sides far over the limit, only the width one over, and only the height one
    // over. At 16384 x 16384 RGBA the decoded pixels would take 16384 * 16384 * 4 = 1,073,741,824
    // bytes.
    const struct {
        std::uint32_t width;
        std::uint32_t height;
    } kSizes[] = {{16384, 16384}, {4097, 3}, {2, 4097}};
    for (const auto& size : kSizes) {
        const std::string stated = std::to_string(size.width) + " x " + std::to_string(size.height);
        SCOPED_TRACE(stated);
        const std::string bytes = pictureStating(size.width, size.height);
        // The message quotes the size the header states, not the picture's real 2 x 3.
        const std::string refused = " is " + stated + " pixels, larger than 4096 x 4096: not shown";
        host->clearLog();

        // First route: a keypad document carrying the picture in its Images section.
        json keypad = namedKeysDocument("Main", {"key 0"});
        keypad["Tovenal Configuration"]["Images"]["0"] = {{"Name", "keypad.png"},
                                                          {"Base64", base64Encode(bytes)}};
        loadDocument(keypad);
        EXPECT_TRUE(logHas("[ERROR] The image keypad.png" + refused)) << host->logText();

        // Second route: a file in the images folder. The log names it by the full path writeImage
        // returned, and the file stays listed with texture 0.
        const std::string file = writeImage("Big/file.png", bytes);
        scanImageFolder(*manager);
        EXPECT_TRUE(logHas("[ERROR] The image " + file + refused)) << host->logText();
        EXPECT_EQ(manager->imageFilesByPath.at("Big/file.png")->textureId, 0);

        // Third route: a Stream Deck configuration file with its own Images section.
        SDConfiguration streamDeck;
        writeFile("sd.json",
                  json{{"Comments", ""},
                       {"Images", {{"0", {{"Name", "deck.png"}, {"Base64", base64Encode(bytes)}}}}}}
                      .dump());
        streamDeck.load(path("sd.json"));
        EXPECT_TRUE(logHas("[ERROR] The image deck.png" + refused)) << host->logText();

        // No route may leave a texture in the cache. The store is then released, so the next size
        // starts from an empty store.
        for (const auto& cached : manager->cachedImages)
            EXPECT_EQ(cached.second.textureId, 0) << cached.first;
        releaseImageStore(*manager);
    }
}

TEST_F(ImageStoreTest, AnImageFileLargerThan64MBIsNotRead) {
    std::string bytes = pictureBytes(255, 0, 0);
    // 64 * 1024 * 1024 + 1 = 67,108,865 bytes: a valid small PNG padded with zeros to one byte
    // over the limit. The scan logs the file and leaves it out of the path map altogether, unlike
    // a picture whose header states too large a size, which is listed with texture 0.
    bytes.resize(std::size_t{64} * 1024 * 1024 + 1, '\0'); // a PNG whose end is never read
    const std::string file = writeImage("large.png", bytes);
    scanImageFolder(*manager);
    EXPECT_TRUE(logHas("[ERROR] Larger than 64 MB, not read: " + file)) << host->logText();
    EXPECT_EQ(manager->imageFilesByPath.count("large.png"), 0u);
}

// Textures really made and deleted: the simulator draws with an offscreen GL context.
class ImageTextureTest : public ImageStoreTest {
  protected:
    void SetUp() override {
        ImageStoreTest::SetUp();
        std::string error;
        // The GL queries in these tests need a current context, so the test stops here with the
        // host's own error text when drawing cannot be enabled.
        ASSERT_TRUE(host->enableDrawing(error)) << error;
    }

    static bool isTexture(int texture) {
        // OpenGL never names a texture 0, so 0 is ruled out before GL is asked.
        return texture != 0 && glIsTexture(static_cast<GLuint>(texture)) == GL_TRUE;
    }
};

// The width OpenGL holds for the texture: 1 until its pixels came.
int uploadedWidth(int texture) {
    GLint width = 0;
    // Binding here changes the GL_TEXTURE_2D binding for whatever is drawn next. Only level 0 is
    // queried.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    return width;
}

// Numbers are given in the order of loading at once (the Stream Deck side sends them as image
// numbers); the pixels follow. Pixels of a store released meanwhile (the plugin disabled, a
// rescan) never reach a texture.
TEST_F(ImageTextureTest, NumbersFollowTheLoadingOrderAndAReleasedStoreGetsNoPixels) {
    std::vector<int> textures;
    // The three shades give three different keys, and the texture numbers must rise in
    // registration order.
    for (unsigned char shade : {10, 20, 30}) {
        const std::string key = registerImage(*manager, imageNamed("shade.png", pictureBytes(shade, 0, 0)));
        textures.push_back(manager->cachedImages.at(key).textureId);
    }
    EXPECT_LT(textures[0], textures[1]);
    EXPECT_LT(textures[1], textures[2]);
    // Waits up to 60 seconds for every pending picture to decode and upload; after that each
    // texture is 2 pixels wide.
    ASSERT_TRUE(finishImageDecoding(*manager, std::chrono::seconds(60)));
    for (int texture : textures)
        EXPECT_EQ(uploadedWidth(texture), 2);

    // The second part scans two files and registers one more picture, then releases the store
    // before finishing. Finishing with no wait returns true because the release dropped the
    // pending work, and the old numbers no longer name textures.
    writeImage("a.png", pictureBytes(1, 1, 1));
    writeImage("b.png", pictureBytes(2, 2, 2));
    scanImageFolder(*manager);
    const int released = manager->imageFilesByPath.at("b.png")->textureId;
    const std::string key = registerImage(*manager, imageNamed("late.png", pictureBytes(7, 7, 7)));
    const int releasedCached = manager->cachedImages.at(key).textureId;
    releaseImageStore(*manager);
    EXPECT_TRUE(finishImageDecoding(*manager, std::chrono::seconds(0))) << "nothing left to decode";
    EXPECT_FALSE(isTexture(released));
    EXPECT_FALSE(isTexture(releasedCached));

    // The store still works after a release: a new picture decodes and uploads, and the released
    // number does not come back as a texture.
    const std::string again = registerImage(*manager, imageNamed("again.png", pictureBytes(5, 5, 5)));
    ASSERT_TRUE(finishImageDecoding(*manager, std::chrono::seconds(60)));
    EXPECT_EQ(uploadedWidth(manager->cachedImages.at(again).textureId), 2);
    EXPECT_FALSE(isTexture(released));
}

// A picture larger than any key shows it keeps its own size in the reference; its texture is
// shrunk to 1024 pixels on its longer side.
TEST_F(ImageTextureTest, ALargePictureKeepsItsSizeAndGetsASmallerTexture) {
    // Every byte is 200. The longer side of 2048 halves to 1024 for the texture, while the
    // reference keeps 2048 x 1024.
    constexpr int kWidth = 2048;
    constexpr int kHeight = 1024;
    std::vector<unsigned char> pixels(std::size_t{kWidth} * kHeight * 4, 200);
    std::string bytes;
    stbi_write_png_to_func(appendBytes, &bytes, kWidth, kHeight, 4, pixels.data(), kWidth * 4);
    const std::string key = registerImage(*manager, imageNamed("wide.png", bytes));
    ASSERT_TRUE(finishImageDecoding(*manager, std::chrono::seconds(60)));
    const ImageReference& cached = manager->cachedImages.at(key);
    EXPECT_EQ(cached.width, kWidth);
    EXPECT_EQ(cached.height, kHeight);
    EXPECT_EQ(uploadedWidth(cached.textureId), 1024);
}

// A picture whose every row differs from every other: red and green count the rows, blue the
// columns, mixed with the picture's own seed so that no two pictures of a test are alike.
std::string gradientPicture(int width, int height, unsigned char seed) {
    std::vector<unsigned char> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // For y = 300, x = 5 and seed 3 the pixel is R = 300 & 255 = 44, G = (300 >> 8) << 4 |
            // 0 = 16, B = 5 ^ 3 = 6. R and G together tell rows apart up to 4095, which covers the
            // 2000 rows used below.
            pixels.insert(pixels.end(), {static_cast<unsigned char>(y & 255),
                                         static_cast<unsigned char>((y >> 8) << 4 | ((x >> 8) & 15)),
                                         static_cast<unsigned char>((x & 255) ^ seed), 255});
        }
    }
    std::string bytes;
    stbi_write_png_to_func(appendBytes, &bytes, width, height, 4, pixels.data(), width * 4);
    return bytes;
}

// What OpenGL holds for the texture, row after row from the top.
std::vector<unsigned char> texturePixels(int texture, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    // Rows are read back with no padding, matching the buffer of width * height * 4 bytes. The
    // width must equal the texture's, or glGetTexImage writes past the buffer, so callers check
    // the width first.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// "" when the texture holds the decoded picture pixel by pixel, else where it first differs.
std::string textureDifference(int texture, const std::string& bytes) {
    // The bytes go through the store's own decodeImagePixels, so the texture is compared with what
    // the decoder yields, including any shrinking: the 1500 x 2000 picture of the strip test must
    // match in this way. The width is compared before any pixels are read, and the first differing
    // row is reported.
    const DecodedImage decoded = decodeImagePixels(base64Encode(bytes));
    if (!decoded.failure.empty())
        return "the picture " + decoded.failure;
    if (uploadedWidth(texture) != decoded.width)
        return "texture width " + std::to_string(uploadedWidth(texture)) + ", picture " +
               std::to_string(decoded.width);
    const std::vector<unsigned char> uploaded = texturePixels(texture, decoded.width, decoded.height);
    const std::size_t rowBytes = static_cast<std::size_t>(decoded.width) * 4;
    for (int y = 0; y < decoded.height; ++y) {
        const unsigned char* expected = decoded.pixels.get() + rowBytes * static_cast<std::size_t>(y);
        const unsigned char* actual = uploaded.data() + rowBytes * static_cast<std::size_t>(y);
        if (std::memcmp(expected, actual, rowBytes) != 0)
            return "row " + std::to_string(y) + " of " + std::to_string(decoded.height) + " differs";
    }
    return "";
}

// texture is 0 until registerDecoded fills in the number the cache gave the picture.
struct TestPicture {
    std::string name;
    std::string bytes;
    int texture = 0;
};

// Registers the pictures, in order, and waits until the decoder has all of them ready, so that
// the next frame finds every one.
void registerDecoded(KeyPadConfigurationManager& manager, std::vector<TestPicture>& pictures) {
    // Pictures are registered in vector order, so their numbers follow that order.
    // decodeWaitingImages only waits for decoding, up to 60 seconds; uploading is left to the
    // frames that follow.
    for (TestPicture& picture : pictures)
        picture.texture =
            manager.cachedImages.at(registerImage(manager, imageNamed(picture.name, picture.bytes)))
                .textureId;
    ASSERT_TRUE(decodeWaitingImages(manager, std::chrono::seconds(60)));
}

// Frames until every picture is uploaded; between frames the windows draw and bind their own
// textures, as in the simulator.
bool uploadFrameByFrame(KeyPadConfigurationManager& manager, std::size_t bytesPerFrame) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Each pass is one frame: no wait and at most bytesPerFrame uploaded, with true once nothing
    // is left. Binding texture 0 between frames means each strip has to bind its own texture
    // again. The deadline turns a stalled upload into a false result instead of an endless loop.
    while (!finishImageDecoding(manager, std::chrono::milliseconds(0), bytesPerFrame)) {
        glBindTexture(GL_TEXTURE_2D, 0);
        if (std::chrono::steady_clock::now() > deadline)
            return false;
    }
    return true;
}

// A frame uploads what its budget allows, so a picture that does not fit in what is left goes up
// in strips over several frames: each strip must carry its own rows. With the frame's own budget
// (the small picture first leaves too little for the next, whose last rows come with the next
// frame and the two after it), a budget that cuts a picture in eleven strips with a shorter last
// one, and one row a frame. The third picture is shrunk to 1024 rows for its texture.
TEST_F(ImageTextureTest, PicturesUploadedInStripsHoldEveryRowOfTheirDecodedPicture) {
    const struct {
        const char* name;
        std::size_t bytesPerFrame;
    } kBudgets[] = {{"a frame's", kImageUploadBytesPerFrame}, {"100 rows", 100 * 1024 * 4}, {"one row", 1}};
    const std::vector<TestPicture> encoded = {{"small.png", gradientPicture(300, 20, 1)},
                                              {"frame.png", gradientPicture(1024, 1024, 2)},
                                              {"shrunk.png", gradientPicture(1500, 2000, 3)},
                                              {"last.png", gradientPicture(64, 48, 4)}};
    for (const auto& budget : kBudgets) {
        SCOPED_TRACE(budget.name);
        // A fresh copy is made for each budget because registerDecoded writes texture numbers into
        // it. The release at the end lets the next budget register the same names and bytes again
        // and get new textures.
        std::vector<TestPicture> pictures = encoded;
        registerDecoded(*manager, pictures);
        ASSERT_TRUE(uploadFrameByFrame(*manager, budget.bytesPerFrame));
        for (const TestPicture& picture : pictures)
            EXPECT_EQ(textureDifference(picture.texture, picture.bytes), "") << picture.name;
        releaseImageStore(*manager);
    }
}

// Pictures that are ready together go up in the same frame, each into its own texture, numbered in
// loading order; one that fails between them costs only its own error line.
TEST_F(ImageTextureTest, PicturesReadyTogetherAreAllUploadedInOneFrameEachToItsOwnTexture) {
    // broken.png keeps only the first 200 bytes of a 300 x 300 PNG. It still registers and gets a
    // number, but it cannot decode.
    std::vector<TestPicture> pictures = {{"first.png", gradientPicture(40, 30, 10)},
                                         {"broken.png", gradientPicture(300, 300, 11).substr(0, 200)},
                                         {"second.png", gradientPicture(40, 30, 12)},
                                         {"third.png", gradientPicture(17, 50, 13)}};
    registerDecoded(*manager, pictures);
    // Numbers rise in list order, the broken picture's number included.
    for (std::size_t i = 1; i < pictures.size(); ++i)
        EXPECT_LT(pictures[i - 1].texture, pictures[i].texture);
    host->clearLog();

    // A single call, with no byte budget passed, must upload every picture that is ready.
    uploadDecodedImages(*manager);
    for (const TestPicture& picture : pictures) {
        if (picture.name != "broken.png") {
            EXPECT_EQ(textureDifference(picture.texture, picture.bytes), "") << picture.name;
        }
    }
    EXPECT_EQ(uploadedWidth(pictures[1].texture), 1) << "the failed picture keeps its clear pixel";
    const std::string log = host->logText();
    const std::string failure = "[ERROR] The image broken.png does not decode (";
    EXPECT_NE(log.find(failure), std::string::npos) << log;
    // The failure text is found at the same place from the front and from the back, so it appears
    // exactly once.
    EXPECT_EQ(log.find(failure), log.rfind(failure)) << "one line: " << log;
    EXPECT_TRUE(finishImageDecoding(*manager, std::chrono::seconds(0))) << "nothing left for a later frame";
}

TEST_F(ImageTextureTest, AFileChangedOnDiskGetsANewKeyEveryHolderFollowsAndTheOldTextureGoes) {
    const std::string red = pictureBytes(255, 0, 0);
    const std::string blue = pictureBytes(0, 0, 255);
    writeImage("Buttons/red.png", red);
    scanImageFolder(*manager);
    const int oldFileTexture = manager->imageFilesByPath.at("Buttons/red.png")->textureId;
    // Registering the scanned file's own reference gives the cache a texture of its own, separate
    // from the file's.
    const std::string oldKey = registerImage(*manager, *manager->imageFilesByPath.at("Buttons/red.png"));
    const int oldTexture = manager->cachedImages.at(oldKey).textureId;
    EXPECT_NE(oldTexture, oldFileTexture) << "the cache owns its own texture";
    ASSERT_TRUE(isTexture(oldTexture));

    // Holders: a key of an open configuration, a copied key and the editors' scratch unit.
    imageItem(configuration().unit(2).key(0, 4), oldKey);
    // The copied key and the scratch unit's key are copies of the configured key. After
    // matchImageReferences all three hold the old key and its texture.
    configuration().copiedKeys[copiedKeyName(4, 0, 2)].key = configuration().unit(2).key(0, 4);
    manager->scratchUnit().key(0, 4) = configuration().unit(2).key(0, 4);
    matchImageReferences(configuration());
    int streamDeckBinds = 0;
    int streamDeckRefreshes = 0;
    // The first hook counts binds and the second counts refreshes; the rebuild after the change
    // must call each exactly once.
    setStreamDeckImageHooks({[&] { ++streamDeckBinds; }, [&] { ++streamDeckRefreshes; }});

    // Same name, new bytes: the key is the name plus the MD5 of the Base64, so the rebuild finds a
    // new key for the file.
    writeImage("Buttons/red.png", blue);
    rebuildImageCache(*manager);

    const std::string newKey = keyOf("red.png", blue);
    ASSERT_EQ(manager->cachedImages.count(newKey), 1u);
    EXPECT_EQ(manager->cachedImages.count(oldKey), 0u);
    const ImageReference& cached = manager->cachedImages.at(newKey);
    EXPECT_EQ(cached.Path, "Buttons/red.png");
    EXPECT_TRUE(isTexture(cached.textureId));
    EXPECT_FALSE(isTexture(oldTexture));
    EXPECT_FALSE(isTexture(oldFileTexture)) << "the rescan frees the files' textures";
    for (const KeyPadKey* holder :
         {&configuration().unit(2).key(0, 4), &configuration().copiedKeys.at(copiedKeyName(4, 0, 2)).key,
          &manager->scratchUnit().key(0, 4)}) {
        const ImageReference& image = holder->keyColors.items.at(0).imageReference;
        EXPECT_EQ(image.UUID, newKey);
        EXPECT_EQ(image.textureId, cached.textureId);
    }
    EXPECT_TRUE(manager->imageAliases.empty());
    EXPECT_EQ(streamDeckBinds, 1);
    EXPECT_EQ(streamDeckRefreshes, 1);
    // A rebuild that finds the file for every cached image shows no message box.
    EXPECT_TRUE(takeBoxes().empty());

    // Nothing changed since: the same texture stays and the companion keeps its images.
    rebuildImageCache(*manager);
    EXPECT_TRUE(isTexture(cached.textureId));
    EXPECT_EQ(streamDeckRefreshes, 1);
}

TEST_F(ImageTextureTest, CachedImagesWithoutAFileAreListedInOneWarning) {
    // gone.png has a Path that no file matches, and lost.png has no Path and no file.
    ImageReference gone = imageNamed("gone.png", pictureBytes(1, 2, 3));
    gone.Path = "Old/gone.png";
    const std::string goneKey = registerImage(*manager, gone);
    const std::string lostKey = registerImage(*manager, imageNamed("lost.png", pictureBytes(3, 2, 1)));

    rebuildImageCache(*manager);
    const std::vector<MessageBoxRequest> shown = takeBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "WARNING");
    // Both missing images appear in one box, one key per line, each line ending in a newline.
    EXPECT_EQ(shown[0].text, "Unable to find image files for the following cached images...\n\n" + goneKey +
                                 "\n" + lostKey + "\n");
    EXPECT_TRUE(isTexture(manager->cachedImages.at(goneKey).textureId)) << "kept for the keys that use it";
}

TEST_F(ImageTextureTest, ReleasingTheStoreDeletesEveryTexture) {
    // One file texture from the scan and one cached texture from registration; releasing must
    // delete both and empty all three maps.
    writeImage("a.png", pictureBytes(9, 9, 9));
    scanImageFolder(*manager);
    const int fileTexture = manager->imageFilesByPath.at("a.png")->textureId;
    const std::string key = registerImage(*manager, imageNamed("b.png", pictureBytes(8, 8, 8)));
    const int cachedTexture = manager->cachedImages.at(key).textureId;
    ASSERT_TRUE(isTexture(fileTexture));
    ASSERT_TRUE(isTexture(cachedTexture));

    releaseImageStore(*manager);
    EXPECT_FALSE(isTexture(fileTexture));
    EXPECT_FALSE(isTexture(cachedTexture));
    EXPECT_TRUE(manager->cachedImages.empty());
    EXPECT_TRUE(manager->imageFilesByFolder.empty());
    EXPECT_TRUE(manager->imageFilesByPath.empty());
}

} // namespace
