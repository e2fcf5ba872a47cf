#include "SD-Tovenal/ImageCache.h"
#include "SD-Tovenal/Logger.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
// Room for three pictures of a block each; each picture's file holds its number.
class ImageCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { Logger::start(); }
    void TearDown() override { Logger::stop(); }

    void keep(uint32_t number) {
        cache.keep(number, std::string(10, 'a' + static_cast<char>(number)), "png");
    }
    bool kept(uint32_t number) { return cache.find(number) != nullptr; }
    static bool hasFile(uint32_t number) { return fs::exists("images/" + std::to_string(number) + ".png"); }

    TempFolder folder;
    WorkingFolder inside{folder.path()};
    ImageCache cache{3 * ImageCache::kBlockBytes};
};
} // namespace

TEST_F(ImageCacheTest, TheLeastUsedLatelyGoesFirstTextAndFile) {
    for (uint32_t number = 1; number <= 3; ++number) {
        keep(number);
    }
    ASSERT_TRUE(kept(1)) << "1 is now used lately, 2 the least";
    keep(4);
    EXPECT_FALSE(kept(2));
    EXPECT_FALSE(hasFile(2));
    for (const uint32_t number : {1u, 3u, 4u}) {
        EXPECT_TRUE(kept(number)) << number;
        EXPECT_TRUE(hasFile(number)) << number;
    }
    EXPECT_EQ(cache.keptBytes(), 3 * ImageCache::kBlockBytes);
    EXPECT_EQ(timesInFile("log.txt", "[WARNING] The pictures from X-Plane passed 12288 bytes"), 1);
    keep(5);
    EXPECT_EQ(timesInFile("log.txt", "[WARNING] The pictures from X-Plane passed"), 1) << "one line per link";
}

// A dial shows its picture by the file: neither making room nor a new link takes it while shown.
TEST_F(ImageCacheTest, APictureAContextShowsStays) {
    keep(1);
    cache.show("dial", 1);
    for (uint32_t number = 2; number <= 6; ++number) {
        keep(number);
    }
    EXPECT_TRUE(kept(1));
    EXPECT_TRUE(hasFile(1));
    cache.clear();
    EXPECT_FALSE(kept(1)) << "the text goes with the link";
    EXPECT_TRUE(hasFile(1)) << "the file stays while shown";
    EXPECT_FALSE(hasFile(6));
    cache.hide("dial");
    EXPECT_FALSE(hasFile(1));
}

// Pictures of a few bytes each count as a block apiece: however many come, the folder holds no more
// files than the bound has blocks.
TEST_F(ImageCacheTest, TinyPicturesLeaveNoMoreFilesThanTheBoundHasBlocks) {
    for (uint32_t number = 1; number <= 100; ++number) {
        cache.keep(number, "a", "p");
    }
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("images")) {
        ++files;
    }
    EXPECT_EQ(files, 3u);
    EXPECT_TRUE(kept(100));
}
