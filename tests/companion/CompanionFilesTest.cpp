#include "SD-Tovenal/CompanionFiles.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(CompanionFiles, CleaningRemovesFilesAndLinksButKeepsSubfolders) {
    TempFolder folder;
    WorkingFolder inside(folder.path());
    fs::create_directories("images/sub");
    fs::create_directories("layouts");
    writeTextFile("images/7.png", "png");
    writeTextFile("images/sub/kept.png", "png");
    writeTextFile("layouts/0123.json", "{}");
    writeTextFile("outside.txt", "stays");
    fs::create_symlink(folder.file("outside.txt"), "images/link.png");

    cleanImageFolder();
    cleanLayoutsFolder();

    EXPECT_FALSE(fs::exists("images/7.png"));
    EXPECT_FALSE(fs::is_symlink("images/link.png"));
    EXPECT_TRUE(fs::exists("images/sub/kept.png"));
    EXPECT_TRUE(fs::is_empty("layouts"));
    EXPECT_EQ(readWholeFile("outside.txt"), "stays") << "a link's target is not touched";
}

TEST(CompanionFiles, MissingFoldersAreNoError) {
    TempFolder folder;
    WorkingFolder inside(folder.path());
    cleanImageFolder();
    cleanLayoutsFolder();
    EXPECT_FALSE(fs::exists("images"));
}

TEST(CompanionFiles, WritesFilesWholeOrNotAtAll) {
    TempFolder folder;
    const std::string path = folder.file("7.png");
    ASSERT_TRUE(writeWholeFile(path, std::string("a\0b", 3)));
    EXPECT_EQ(readWholeFile(path), std::string("a\0b", 3));
    ASSERT_TRUE(writeWholeFile(path, "new"));
    EXPECT_EQ(readWholeFile(path), "new");
    EXPECT_FALSE(writeWholeFile(folder.file("missing/7.png"), "x"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST(CompanionFiles, OnlyThirtyTwoLowerHexDigitsMakeALayoutUuid) {
    EXPECT_TRUE(isLayoutUuid("0123456789abcdef0123456789abcdef"));
    for (const char* bad : {"", "../../x", "0123456789ABCDEF0123456789ABCDEF",
                            "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
                            "0123456789abcdef0123456789abcde/", "0123456789abcdef0123456789abcdeg"}) {
        EXPECT_FALSE(isLayoutUuid(bad)) << bad;
    }
}
