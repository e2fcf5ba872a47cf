// Key images as a user meets them in the simulator: broken or oversized pictures in the keypad
// file and the images folder each get one error line, and a good one still shows on its key.
#include "xpsim/TemporaryRoot.h"

#include "common/Base64.h"
#include "common/Md5.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;

void appendPngBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

// A side x side PNG; noisy pictures compress badly, so their text is long.
std::string pngOf(int side, unsigned char red, unsigned char green, unsigned char blue, bool noisy = false) {
    std::vector<unsigned char> pixels;
    unsigned seed = 1;
    for (int i = 0; i < side * side; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned char noise = noisy ? static_cast<unsigned char>(seed >> 16) : 0;
        pixels.insert(pixels.end(), {static_cast<unsigned char>(red ^ noise), green, blue, 255});
    }
    std::string bytes;
    stbi_write_png_to_func(appendPngBytes, &bytes, side, side, 4, pixels.data(), side * 4);
    return bytes;
}

// A PNG that stays valid with a private chunk of the given size after its header: readers skip
// such chunks, so only its length makes it unfit.
std::string pngWithPrivateChunk(std::size_t chunkBytes) {
    const std::string png = pngOf(8, 0, 0, 255);
    const std::size_t afterHeader = 8 + 25; // signature, then the IHDR chunk
    std::string chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<char>(chunkBytes >> shift));
    chunk += "prVt";
    chunk.append(chunkBytes, 'x');
    chunk.append(4, '\0'); // the checksum is not looked at
    return png.substr(0, afterHeader) + chunk + png.substr(afterHeader);
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int linesHolding(const std::string& out, const std::string& text) {
    int count = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

class ImageScenario : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        keypadPath = root + "Aircraft/Demo/X-Keys_Demo.json";
        keypad = json::parse(readAll(keypadPath));
        texts.clear();
    }

    void TearDown() override { xpsim::removeFolder(root); }

    // An entry of the file's "Images", shown on a key of the on-screen unit 1.
    void embed(const std::string& name, const std::string& base64, int key) {
        json& configuration = keypad["Tovenal Configuration"];
        json& images = configuration["Images"];
        const std::string uuid = name + "_" + md5Hex(base64);
        // Texts go in after the dump: escaping a long one through the JSON writer takes long.
        const std::string placeholder = "@text" + std::to_string(texts.size()) + "@";
        texts.emplace_back(placeholder, base64);
        images[std::to_string(images.size())] = {
            {"Name", name}, {"Path", ""}, {"UUID", uuid}, {"Base64", placeholder}};
        showOnKey(name, uuid, key);
    }

    // The key's picture names the image; the file's "Images" need not hold it.
    void showOnKey(const std::string& name, const std::string& uuid, int key) {
        json& configuration = keypad["Tovenal Configuration"];
        json& keys = configuration["UNITS"]["1"]["SHIFT"]["0"]["KEYS"];
        const std::string index = std::to_string(key);
        if (!keys.contains(index))
            keys[index] = keys["0"];
        json color = keys[index]["Key Colors"]["1"]; // the sample's colour whatever the battery
        color["Background Image Mode"] = 1;
        color["Image Reference"] = {{"Name", name}, {"Path", ""}, {"UUID", uuid}};
        keys[index]["Key Colors"] = {{"0", color}};
    }

    std::string imageFile(const std::string& name, const std::string& bytes) const {
        const std::string path = root + "Resources/plugins/Tovenal/images/" + name;
        std::system(("mkdir -p '" + root + "Resources/plugins/Tovenal/images'").c_str());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string run(const std::string& scenario) {
        std::string text = keypad.dump(4);
        for (const auto& [placeholder, base64] : texts)
            text.replace(text.find(placeholder), placeholder.size(), base64);
        std::ofstream(keypadPath, std::ios::binary) << text;
        std::ofstream(root + "test.scenario") << scenario;
        const std::string command = "timeout 300 '" + std::string(XPSIM_PROGRAM) + "' --root '" + root +
                                    "' --plugin '" + TOVENAL_XPL +
                                    "' --aircraft Aircraft/Demo/Demo.acf --scenario '" + root +
                                    "test.scenario' >'" + root + "out.txt' 2>&1";
        const int raw = std::system(command.c_str());
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return readAll(root + "out.txt");
    }

    std::string root;
    std::string keypadPath;
    json keypad;
    std::vector<std::pair<std::string, std::string>> texts; // placeholder, embedded Base64
    int status = -1;
};

// Each kind of picture that does not decode, from the keypad file and from the images folder:
// found by its header at once, or by the decoder later (the fault lies past the header).
TEST_F(ImageScenario, EachUndecodableImageGetsOneErrorLineAndAGoodOneStillShowsOnItsKey) {
    const std::string good = pngOf(16, 0, 255, 0);
    const std::string truncated = pngOf(64, 255, 0, 0, true).substr(0, 60);
    std::string badBase64 = base64Encode(pngOf(64, 255, 0, 0, true));
    ASSERT_GT(badBase64.size(), 8000u);
    badBase64[badBase64.size() - 100] = '*';
    embed("green.png", base64Encode(good), 0);
    embed("cut.png", base64Encode(truncated), 1);
    embed("text.png", base64Encode("GIF89a, or any text that is no picture"), 2);
    embed("star.png", badBase64, 3);
    embed("hash.png", "#" + base64Encode(good).substr(1), 4);
    const std::string cutFile = imageFile("cut-file.png", truncated);
    const std::string textFile = imageFile("text-file.png", "not a picture");

    const std::vector<std::string> names = {"cut.png", "text.png", "star.png", "hash.png", cutFile, textFile};
    std::string scenario = "frames 3\n";
    for (const std::string& name : names)
        scenario += "until-log \"[ERROR] The image " + name + " does not decode\"\n";
    scenario += "frames 5\nscreenshot-window \"Demo Keypad\" " + root + "keypad.png\n";
    const std::string out = run(scenario);
    ASSERT_EQ(status, 0) << out;
    for (const std::string& name : names)
        EXPECT_EQ(linesHolding(out, "The image " + name + " "), 1) << name << "\n" << out;
    EXPECT_EQ(linesHolding(out, "[ERROR] The image "), static_cast<int>(names.size())) << out;

    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load((root + "keypad.png").c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    int green = 0;
    for (int i = 0; i < width * height; ++i) {
        const unsigned char* p = pixels + 4 * i;
        green += p[0] < 40 && p[1] > 220 && p[2] < 40 ? 1 : 0;
    }
    stbi_image_free(pixels);
    EXPECT_GT(green, 400) << "the green picture fills its key";
}

// A text longer than the largest image file's Base64 is refused before any decoding, even when
// the picture inside would decode.
TEST_F(ImageScenario, ABase64TextLongerThanTheLargestImageFileIsRefusedBeforeDecoding) {
    const std::size_t largestFile = std::size_t{64} * 1024 * 1024;
    const std::string base64 = base64Encode(pngWithPrivateChunk(largestFile));
    embed("huge.png", base64, 0);
    const std::string out = run("frames 3\nuntil-log \"The image huge.png\"\nframes 5\n");
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(
        linesHolding(out, "[ERROR] The image huge.png is " + std::to_string(base64.size()) +
                              " characters of Base64, more than an image file of 64 MB can be: not decoded"),
        1)
        << out.substr(0, 4000);
}

// A key's picture the file does not hold is said once, at the load, whether the file holds other
// pictures or none, among the reading's other errors or alone; the checks for unsaved changes at
// the disable say nothing.
TEST_F(ImageScenario, APictureMissingFromTheFileIsReportedOnceAtTheLoadAndNotAtTheDisable) {
    const std::string line = "[ERROR] Unable to match image reference on unit:shift:key 1:0:2";
    struct Case {
        const char* name;
        bool storedImage; // another key shows a picture the file holds
        bool otherError;
    };
    const Case cases[] = {
        {"Alone", false, false}, {"BesideAStoredPicture", true, false}, {"WithAMissingFormula", true, true}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        if (c.storedImage)
            embed("green.png", base64Encode(pngOf(16, 0, 255, 0)), 0);
        showOnKey("gone.png", "gone.png_0123456789abcdef0123456789abcdef", 2);
        if (c.otherError)
            keypad["Tovenal Configuration"].erase("FORMULAS"); // a key of unit 0 names one
        const std::string out =
            run("frames 3\nuntil-log \"Unable to match image reference\"\nframes 5\n"
                "disable-plugin Tovenal\nframes 3\n");
        ASSERT_EQ(status, 0) << out;
        ASSERT_NE(out.find("disabled Tovenal"), std::string::npos) << out;
        EXPECT_EQ(linesHolding(out, line), 1) << "said at the load only\n" << out;
        if (c.otherError) {
            EXPECT_EQ(linesHolding(out, "referencing a missing formula"), 1) << out;
        }
    }
}

} // namespace
