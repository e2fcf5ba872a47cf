#include "SD-Tovenal/CompanionFiles.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
const std::string kFileUuid = "0123456789abcdef0123456789abcdef";
}

TEST(CompanionFiles, CleaningRemovesOnlyTheFilesTheCompanionWrites) {
    TempFolder folder;
    WorkingFolder inside(folder.path());
    fs::create_directories("images/sub");
    fs::create_directories("layouts");
    writeTextFile("outside.png", "stays");
    struct Entry {
        const char* path;
        bool removed;
    };
    const Entry entries[] = {{"images/7.png", true},
                             {"images/4294967295.png.tmp", true},
                             {"images/notes.txt", false},
                             {"images/7.jpg", false},
                             {"images/x7.png", false},
                             {"images/sub/8.png", false},
                             {"layouts/0123456789abcdef0123456789abcdef.json", true},
                             {"layouts/0123456789abcdef0123456789abcdef.json.tmp", true},
                             {"layouts/mine.json", false}};
    for (const Entry& entry : entries) {
        writeTextFile(entry.path, "x");
    }
    fs::create_symlink(folder.file("outside.png"), "images/9.png");

    std::string error;
    EXPECT_TRUE(cleanImageFolder(error)) << error;
    EXPECT_TRUE(cleanLayoutsFolder(error)) << error;

    for (const Entry& entry : entries) {
        EXPECT_EQ(fs::exists(entry.path), !entry.removed) << entry.path;
    }
    EXPECT_TRUE(fs::is_symlink("images/9.png")) << "a link is not the companion's file";
    EXPECT_EQ(readWholeFile("outside.png"), "stays");
}

TEST(CompanionFiles, AFolderThatIsALinkIsNeitherCleanedNorWritten) {
    TempFolder folder;
    WorkingFolder inside(folder.path());
    fs::create_directories("elsewhere");
    writeTextFile("elsewhere/7.png", "theirs");
    fs::create_directory_symlink(folder.file("elsewhere"), "images");

    std::string error;
    EXPECT_FALSE(cleanImageFolder(error));
    EXPECT_EQ(error, "images is a link, not a folder of SD-Tovenal's own");
    error.clear();
    EXPECT_FALSE(prepareOwnFolder("images", error));
    EXPECT_EQ(error, "images is a link, not a folder of SD-Tovenal's own");
    EXPECT_FALSE(writeWholeFile("images", "7.png", "ours", error));
    EXPECT_FALSE(writeWholeFile("images", "8.png", "ours", error));
    EXPECT_EQ(readWholeFile("elsewhere/7.png"), "theirs");
    EXPECT_EQ(std::distance(fs::directory_iterator("elsewhere"), fs::directory_iterator()), 1);
}

TEST(CompanionFiles, MissingFoldersAreMadeAndCleaningThemIsNoError) {
    TempFolder folder;
    WorkingFolder inside(folder.path());
    std::string error;
    EXPECT_TRUE(cleanImageFolder(error));
    EXPECT_TRUE(cleanLayoutsFolder(error));
    EXPECT_FALSE(fs::exists("images"));
    ASSERT_TRUE(writeWholeFile("layouts", kFileUuid + ".json", "{}", error)) << error;
    EXPECT_EQ(readWholeFile("layouts/" + kFileUuid + ".json"), "{}");
    ASSERT_TRUE(prepareOwnFolder("images", error)) << error;
    EXPECT_TRUE(fs::is_directory("images"));
}

TEST(CompanionFiles, WritesFilesWholeOrNotAtAllAndNeverThroughALink) {
    TempFolder folder;
    WorkingFolder inside(folder.path());
    std::string error;
    ASSERT_TRUE(writeWholeFile("images", "7.png", std::string("a\0b", 3), error)) << error;
    EXPECT_EQ(readWholeFile("images/7.png"), std::string("a\0b", 3));
    ASSERT_TRUE(writeWholeFile("images", "7.png", "new", error)) << error;
    EXPECT_EQ(readWholeFile("images/7.png"), "new");

    writeTextFile("outside.png", "theirs");
    fs::create_symlink(folder.file("outside.png"), "images/8.png");
    fs::create_symlink(folder.file("outside.png"), "images/9.png.tmp");
    ASSERT_TRUE(writeWholeFile("images", "8.png", "ours", error)) << error;
    ASSERT_TRUE(writeWholeFile("images", "9.png", "ours", error)) << error;
    EXPECT_FALSE(fs::is_symlink("images/8.png"));
    EXPECT_EQ(readWholeFile("images/8.png"), "ours");
    EXPECT_EQ(readWholeFile("outside.png"), "theirs");

    writeTextFile("plain", "a file where a folder should be");
    EXPECT_FALSE(writeWholeFile("plain", "7.png", "x", error));
    EXPECT_EQ(error, "plain is not a folder");
    EXPECT_EQ(std::distance(fs::directory_iterator("images"), fs::directory_iterator()), 3)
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
