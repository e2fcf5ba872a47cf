/*
 * Tests the bounded store of dial layout files written under layouts/. The store removes the least
 * recently used file first and keeps any layout a context is showing. When the bound is passed, it
 * logs a warning once per link, and newLink allows the warning again.
 */
#include "SD-Tovenal/LayoutFiles.h"
#include "SD-Tovenal/Logger.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
// Room for three blocks: each 10-byte layout takes one. Their UUIDs are "a...a", "b...b" and so on.
class LayoutFilesTest : public ::testing::Test {
  protected:
    void SetUp() override { Logger::start(); }
    void TearDown() override { Logger::stop(); }

    static std::string uuid(char letter) { return std::string(32, letter); }
    // Each layout here is 10 bytes and is charged one whole block.
    LayoutFiles::Kept keep(char letter) { return files.keep(uuid(letter), std::string(10, letter)); }
    static bool hasFile(char letter) { return fs::exists("layouts/" + uuid(letter) + ".json"); }

    static constexpr size_t kBlock = LayoutFiles::kBlockBytes;

    TempFolder folder;
    WorkingFolder inside{folder.path()};
    LayoutFiles files{3 * kBlock};
};
} // namespace

TEST_F(LayoutFilesTest, TheLeastUsedLatelyIsRemovedFirst) {
    for (const char letter : {'a', 'b', 'c'}) {
        EXPECT_EQ(keep(letter), LayoutFiles::Kept::New) << letter;
    }
    // Using a layout makes it the most recent, leaving b as the oldest.
    ASSERT_TRUE(files.use(uuid('a'))) << "a is now used lately, b the least";
    // Keeping a UUID that is already held reports Again, not New.
    EXPECT_EQ(keep('c'), LayoutFiles::Kept::Again);
    keep('d');
    EXPECT_FALSE(hasFile('b'));
    EXPECT_FALSE(files.use(uuid('b')));
    for (const char letter : {'a', 'c', 'd'}) {
        EXPECT_TRUE(hasFile(letter)) << letter;
    }
    EXPECT_EQ(files.fileBytes(), 3 * kBlock);
    keep('e');
    EXPECT_EQ(keep('b'), LayoutFiles::Kept::New) << "removed, it is new again";
    EXPECT_EQ(timesInFile("log.txt", "[WARNING] The dial layouts from X-Plane passed 12288 bytes"), 1)
        << "one line per link";
    // A new link allows the overflow warning to be logged once more.
    files.newLink();
    keep('f');
    EXPECT_EQ(timesInFile("log.txt", "[WARNING] The dial layouts from X-Plane passed"), 2);
}

// The Stream Deck application reads a dial's layout file whenever it draws the dial.
TEST_F(LayoutFilesTest, ALayoutAContextShowsStaysUntilHidden) {
    keep('a');
    // A shown layout is never removed to make room, however many layouts follow.
    files.show("dial", uuid('a'));
    for (const char letter : {'b', 'c', 'd', 'e'}) {
        keep(letter);
    }
    EXPECT_TRUE(hasFile('a'));
    files.hide("dial");
    keep('f');
    EXPECT_FALSE(hasFile('a')) << "once hidden it may go";
    EXPECT_EQ(files.fileBytes(), 3 * kBlock);
}

TEST_F(LayoutFilesTest, TheNewestStaysAloneAboveTheBound) {
    keep('a');
    // Here 3 * kBlock + 1 bytes is charged as four whole blocks. The newest layout stays alone,
    // even though it passes the three-block bound, and a is removed for it.
    EXPECT_EQ(files.keep(uuid('b'), std::string(3 * kBlock + 1, 'b')), LayoutFiles::Kept::New);
    EXPECT_FALSE(hasFile('a'));
    EXPECT_TRUE(hasFile('b'));
    EXPECT_EQ(files.fileBytes(), 4 * kBlock);
}
