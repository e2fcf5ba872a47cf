/*
 * Checks readRegularFile, which fills its text with a file's bytes and returns true. On refusal it
 * returns false, empties the text, and writes an error that starts with the path, a colon and the
 * reason.
 */
#include "common/RegularFile.h"

#include "tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(RegularFile, ReadsEveryByteOfARegularFileAlsoThroughALink) {
    const TemporaryFolder folder;
    // A zero byte inside and 200000 more bytes make sure the read stops neither at a zero nor at
    // some buffer size.
    const std::string bytes = std::string("first line\n\0second", 18) + std::string(200000, 'x');
    std::ofstream(folder.file("list.txt"), std::ios::binary) << bytes;
    std::filesystem::create_symlink(folder.file("list.txt"), folder.file("link.txt"));
    for (const char* name : {"list.txt", "link.txt"}) {
        std::string read;
        std::string error;
        EXPECT_TRUE(readRegularFile(folder.file(name), read, error)) << error;
        EXPECT_EQ(read, bytes) << name;
    }
}

// A pipe without a writer would block an ordinary open for ever: this returns at once.
TEST(RegularFile, RefusesAPipeADeviceAFolderAHugeFileAndNothingWithTheReason) {
    const TemporaryFolder folder;
    ASSERT_EQ(mkfifo(folder.file("pipe.txt").c_str(), 0644), 0);
    // A link to a device: links are followed, as the first test shows, and what they reach is
    // still refused.
    std::filesystem::create_symlink("/dev/zero", folder.file("zero.txt"));
    std::filesystem::create_directory(folder.file("folder.txt"));
    std::ofstream(folder.file("huge.txt")).close();
    // One byte over kMaxRegularFileBytes is enough to be refused by size alone.
    std::filesystem::resize_file(folder.file("huge.txt"), kMaxRegularFileBytes + 1); // sparse: no disk taken
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"pipe.txt", "is not a regular file"},
        {"zero.txt", "is not a regular file"},
        {"folder.txt", "is not a regular file"},
        {"huge.txt", "is larger than any file read here"},
        {"missing.txt", "cannot be read: No such file or directory"},
    };
    for (const auto& c : cases) {
        // Starts non-empty to show that a failed read clears it.
        std::string read = "old";
        std::string error;
        EXPECT_FALSE(readRegularFile(folder.file(c.name), read, error)) << c.name;
        EXPECT_EQ(read, "") << c.name;
        // rfind with position 0 gives 0 only when the error begins with this prefix; more text may
        // follow it.
        EXPECT_EQ(error.rfind(folder.file(c.name) + ": " + c.reason, 0), 0u) << error;
    }
}

} // namespace
