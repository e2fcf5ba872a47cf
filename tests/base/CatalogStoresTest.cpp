// The stores that let the catalog keep a hundred thousand names without an allocation each: the
// name arena, the pointer set, the large memory under them and the file stamp that tells whether a
// list changed.
#include "plugin/base/FileStamp.h"
#include "plugin/base/LargeMemory.h"
#include "plugin/base/NameArena.h"
#include "plugin/base/PointerSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Sixty thousand names, one of them 3 MB, fill several blocks. Each view kept from add must still
// read its own text after all the later adds, so a new block never moves an earlier name.
TEST(NameArena, ViewsStayValidAndZeroEndedAcrossBlocks) {
    NameArena arena;
    std::vector<std::string> expected;
    std::vector<std::string_view> kept;
    // 3 << 20 is 3,145,728 bytes. It is placed at index 30000, so it lands between ordinary names.
    const std::string longName(3 << 20, 'x'); // larger than a block
    for (int i = 0; i < 60000; ++i) {
        expected.push_back(i == 30000 ? longName : "sim/some/group_" + std::to_string(i) + "/value");
        kept.push_back(arena.add(expected.back()));
    }
    for (size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(kept[i], expected[i]) << i;
        // A strlen equal to the size proves there is a zero byte right after the name and none
        // inside it, so the data can be handed on as a C string.
        ASSERT_EQ(std::strlen(kept[i].data()), kept[i].size()) << "a C string: " << i;
    }
    arena.clear(); // the blocks are filled again over the old names
    for (int i = 0; i < 1000; ++i) {
        // Short names are written into the reused blocks, over longer old ones, and must still end
        // in their own zero byte.
        const std::string_view name = arena.add("a/" + std::to_string(i));
        ASSERT_EQ(std::strlen(name.data()), name.size()) << "a C string after the reuse: " << name;
    }
}

TEST(NameArena, UpperCaseStopsAtAZeroByteAsTheCStringDoes) {
    // The third text holds a zero byte at index 3, so its upper case is "ABC", as strlen would
    // read it. The UTF-8 bytes of é stay as they are and only the ASCII letters change.
    struct Case {
        std::string text;
        std::string upper;
    } cases[] = {
        {"sim/cockpit2/Gear_Handle", "SIM/COCKPIT2/GEAR_HANDLE"},
        {"", ""},
        {std::string("abc\0def", 7), "ABC"},
        {"laser/\xc3\xa9t\xc3\xa9", "LASER/\xc3\xa9T\xc3\xa9"},
    };
    NameArena arena;
    for (const Case& c : cases) {
        const std::string_view upper = arena.addUpperCase(c.text);
        EXPECT_EQ(upper, c.upper) << c.text;
        // The byte just past the view is read to show that the upper-case copy is zero-ended too,
        // the empty one included.
        EXPECT_EQ(upper.data()[upper.size()], '\0');
    }
}

TEST(PointerSet, TellsRepeatsAmongManyPointers) {
    std::vector<int> values(50000);
    PointerSet set;
    for (int& value : values) {
        ASSERT_TRUE(set.insert(&value));
    }
    // Every second insert of an address already held returns false, while contains keeps finding
    // it.
    for (int& value : values) {
        ASSERT_FALSE(set.insert(&value)) << "a repeat";
        ASSERT_TRUE(set.contains(&value));
    }
    int other = 0;
    EXPECT_FALSE(set.contains(&other));
    EXPECT_FALSE(set.insert(nullptr)) << "null is never held";
    EXPECT_EQ(set.size(), values.size());

    // After clear the set is empty and takes an old pointer again as a new one.
    set.clear();
    EXPECT_EQ(set.size(), 0U);
    EXPECT_FALSE(set.contains(&values[7]));
    EXPECT_TRUE(set.insert(&values[7]));
}

TEST(PointerSet, RoomReservedForAnyCountStillTellsRepeats) {
    // The set is reserved for 1, 3000 and 70001 pointers and then gets ten more than that, so it
    // must grow past the reserved room and still find every repeat.
    for (size_t reserved : {size_t{1}, size_t{3000}, size_t{70001}}) {
        std::vector<int> values(reserved + 10); // a few past the reserved room
        PointerSet set;
        // One pointer is in before reserve, so reserve must keep what the set already holds. The
        // loop inserts it again, and the size still matches the vector because the repeat is not
        // counted.
        set.insert(&values[0]);
        set.reserve(reserved);
        for (int& value : values) {
            set.insert(&value);
        }
        EXPECT_EQ(set.size(), values.size()) << reserved;
        for (int& value : values) {
            ASSERT_TRUE(set.contains(&value)) << reserved;
            ASSERT_FALSE(set.insert(&value)) << "a repeat, " << reserved;
        }
    }
}

// A huge page needs 2 MB of a mapping on a 2 MB boundary; below that the heap serves.
TEST(LargeMemory, LargePiecesAreAlignedForHugePagesAndEveryByteIsUsable) {
    // The sizes straddle kLargePieceBytes. Below it no alignment is asked for; at it and above,
    // the address must be a multiple of it.
    for (size_t bytes : {size_t{1}, size_t{4096}, kLargePieceBytes - 1, kLargePieceBytes,
                         kLargePieceBytes + 1, 5 * kLargePieceBytes + 123}) {
        auto* memory = static_cast<unsigned char*>(allocateLarge(bytes));
        if (bytes >= kLargePieceBytes) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % kLargePieceBytes, 0U) << bytes;
        }
        // Writing every byte and then reading the last one shows that the whole requested size is
        // usable.
        std::memset(memory, 0xA5, bytes);
        EXPECT_EQ(memory[bytes - 1], 0xA5) << bytes;
        releaseLarge(memory, bytes);
    }
    // A size near SIZE_MAX cannot be served and must throw std::bad_alloc, as operator new does.
    EXPECT_THROW(allocateLarge(SIZE_MAX - 100), std::bad_alloc);
}

TEST(LargeMemory, AVectorKeepsItsValuesAsItGrowsPastTheHeap) {
    LargeVector<uint64_t> values;
    // The count fills three large pieces, so the vector grows beyond what the heap serves. A
    // stride of 4099 samples values across that whole range.
    const uint64_t count = 3 * kLargePieceBytes / sizeof(uint64_t);
    for (uint64_t i = 0; i < count; ++i) {
        values.push_back(i * 7);
    }
    for (uint64_t i = 0; i < count; i += 4099) {
        ASSERT_EQ(values[i], i * 7) << i;
    }
    // Shrinking, cutting down to ten values and shrinking again brings the storage back below a
    // piece; value 9 must survive as 9 * 7 = 63.
    values.shrink_to_fit();
    values.resize(10);
    values.shrink_to_fit();
    EXPECT_EQ(values[9], 63U);
}

class FileStampTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so each test gets a fresh folder.
        folder = (std::filesystem::temp_directory_path() / "tovenal-stamp-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        path = folder + "/Commands.txt";
        std::ofstream(path) << "sim/one\n";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // When the file cannot be stamped, EXPECT_TRUE fails the test, but the stamp is still returned
    // so the caller can go on.
    FileStamp stamp() const {
        FileStamp now;
        EXPECT_TRUE(readFileStamp(path, now));
        return now;
    }

    std::string folder;
    std::string path;
};

TEST_F(FileStampTest, AnyChangeOfTheFileChangesItsStamp) {
    const FileStamp first = stamp();
    EXPECT_EQ(stamp(), first) << "nothing changed";

    // Appending a line changes the file's size, so the stamp must differ.
    std::ofstream(path, std::ios::app) << "sim/two\n";
    const FileStamp appended = stamp();
    EXPECT_NE(appended, first);

    // Another file of the same size moved in its place, with the same modification time.
    std::ofstream(folder + "/new.txt") << "sim/six\nsim/ten\n";
    std::filesystem::rename(folder + "/new.txt", path);
    // The replacement "sim/six\nsim/ten\n" is 16 bytes, as is "sim/one\nsim/two\n". UTIME_OMIT
    // leaves the access time alone, and the modification time is set back to the appended stamp's,
    // split into seconds and nanoseconds. So neither size nor time tells the two files apart, yet
    // the stamps must differ.
    const timespec times[2] = {{0, UTIME_OMIT}, {appended.modifiedNanoseconds / 1000000000,
                                                 appended.modifiedNanoseconds % 1000000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_NE(stamp(), appended);

    // A file that cannot be read gives false, and its stamp is unlike an existing file's.
    FileStamp missing;
    EXPECT_FALSE(readFileStamp(folder + "/missing.txt", missing));
    EXPECT_NE(missing, first);
}

// The modification is at 100 s, in nanoseconds. 1,999,999,999 ns later the file is not yet
// settled, at exactly 2,000,000,000 ns it is, and an hour later it still is.
TEST(FileStamp, AFileIsSettledTwoSecondsAfterItsContentChanged) {
    FileStamp stamp;
    stamp.modifiedNanoseconds = 100000000000;
    const struct {
        int64_t now;
        bool settled;
    } cases[] = {
        {stamp.modifiedNanoseconds, false},
        {stamp.modifiedNanoseconds + 1999999999, false},
        {stamp.modifiedNanoseconds + 2000000000, true},
        {stamp.modifiedNanoseconds + 3600000000000, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSettled(stamp, c.now), c.settled) << c.now;
    }
}

} // namespace
