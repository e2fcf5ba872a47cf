// Whole-file writes: a target whose name fills the file system's limit is still written, and a
// failed write says why in the same words on every system.
#include "plugin/base/TextFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Each errno value a user can act on maps to a fixed phrase. Any other value, such as EXDEV, gets
// a text that starts with "error <number>: ".
TEST(WriteFailureCauseTest, NamesTheCausesAUserCanActOn) {
    const struct {
        int error;
        const char* cause;
    } cases[] = {
        {EACCES, "permission denied"},
        {EPERM, "permission denied"},
        {EROFS, "read-only file system"},
        {ENOSPC, "no space left on the disk"},
        {EDQUOT, "no space left on the disk"},
        {EFBIG, "file too large"},
        {ENAMETOOLONG, "name too long"},
        {ENOENT, "no such folder"},
        {ENOTDIR, "a part of the path is not a folder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writeFailureCause(c.error), c.cause) << c.error;
    }
    // rfind from position 0 is a prefix test: it returns 0 only when the text begins with the
    // searched string.
    EXPECT_EQ(writeFailureCause(EXDEV).rfind("error " + std::to_string(EXDEV) + ": ", 0), 0u)
        << writeFailureCause(EXDEV);
    // causeNote wraps a cause in a leading blank and parentheses, and gives nothing for an empty
    // cause.
    EXPECT_EQ(causeNote("name too long"), " (name too long)");
    EXPECT_EQ(causeNote(""), "");
}

class TextFileWriteTest : public ::testing::Test {
  protected:
    // mkdtemp gives each test a fresh folder, so entries() counts only what that test wrote.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tovenal-write-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern + "/";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static std::string readAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Counts the folder's direct entries, to show that no temporary file is left beside the
    // target.
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                      std::filesystem::directory_iterator()));
    }

    std::string folder;
};

TEST_F(TextFileWriteTest, ANameOf255BytesIsWrittenAndReplacedLeavingNoTemporaryFile) {
    // 250 bytes plus ".json" make a 255-byte name, which must be written. At 203, 252 plus ".json"
    // makes 257, which must fail with "name too long".
    const std::string target = folder + std::string(250, 'n') + ".json";
    std::string cause;
    // Writing twice checks that an existing target is replaced as well as created.
    ASSERT_TRUE(writeTextFileWhole(target, "first", &cause)) << cause;
    ASSERT_TRUE(writeTextFileWhole(target, "second", &cause)) << cause;
    EXPECT_EQ(readAll(target), "second");
    EXPECT_EQ(entries(), 1u);

    EXPECT_FALSE(writeTextFileWhole(folder + std::string(252, 'n') + ".json", "too long", &cause));
    EXPECT_EQ(cause, "name too long");
    EXPECT_FALSE(writeTextFileWhole(folder + "missing/file.json", "nowhere", &cause));
    EXPECT_EQ(cause, "no such folder");
    EXPECT_EQ(entries(), 1u) << "no temporary file stays behind";
}

} // namespace
