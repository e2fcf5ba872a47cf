/*
 * Checks how NumberedList reads a JSON object whose member names are positions: entries() gives
 * the kept members with index and value in numeric order, positionCount() is one past the largest
 * kept index, at() reads a position as null where no member is, and report() holds a warning line
 * for dropped entries, naming the list by the constructor's second argument.
 */
#include "plugin/model/NumberedList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Lists the kept indexes in entries() order, so a test can compare them as one vector.
std::vector<std::size_t> presentIndexes(const NumberedList& list) {
    std::vector<std::size_t> indexes;
    for (const auto& entry : list.entries())
        indexes.push_back(entry.index);
    return indexes;
}

TEST(NumberedList, ReadsMembersInNumericOrder) {
    json list = json::object();
    // Twelve members put "10" and "11" between "1" and "2" in name order, so the checks below show
    // that entries() sorts by number instead.
    for (int i = 0; i < 12; ++i)
        list[std::to_string(i)] = i * 10;
    const NumberedList reader(list, "L");
    ASSERT_EQ(reader.entries().size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(reader.entries()[i].index, i);
        EXPECT_EQ(*reader.entries()[i].value, static_cast<int>(i) * 10);
    }
    EXPECT_EQ(reader.positionCount(), 12u);
    EXPECT_TRUE(reader.report().empty());
}

TEST(NumberedList, IgnoresNamesThatAreNotPositions) {
    // Only a plain decimal with no leading zero, sign, blank or fraction names a position; of
    // these eight names only "2" is kept, and the skipped names write no warning.
    const json list = {{"a", 1}, {"01", 2}, {"-1", 3}, {"+2", 4}, {" 3", 5}, {"", 6}, {"2", 7}, {"1.0", 8}};
    const NumberedList reader(list, "L");
    EXPECT_EQ(presentIndexes(reader), std::vector<std::size_t>{2});
    EXPECT_TRUE(reader.report().empty());
}

TEST(NumberedList, GapsReadAsNullPositions) {
    const json list = {{"0", "a"}, {"2", "c"}};
    const NumberedList reader(list, "L");
    // Members 0 and 2 give three positions; 1, a gap, and 7, past the end, both read as null.
    ASSERT_EQ(reader.positionCount(), 3u);
    EXPECT_EQ(reader.at(0), "a");
    EXPECT_TRUE(reader.at(1).is_null());
    EXPECT_EQ(reader.at(2), "c");
    EXPECT_TRUE(reader.at(7).is_null());
}

TEST(NumberedList, CapsTheLargestIndexAndReportsIt) {
    const json list = {{"0", 1},    {"5", 2},  {"1000000", 3}, {"99999999999999999999999", 4},
                       {"1000", 5}, {"999", 6}};
    // With 999 as the largest position, 1000, 1000000 and the 23-digit name, which no 64-bit
    // size_t holds, are dropped, and the largest of them is reported exactly as written.
    const NumberedList reader(list, "Commands", 999);
    EXPECT_EQ(presentIndexes(reader), (std::vector<std::size_t>{0, 5, 999})) << "the largest index is kept";
    EXPECT_EQ(reader.positionCount(), 1000u);
    EXPECT_EQ(reader.at(999), 6);
    EXPECT_EQ(reader.report(), "[WARNING] Entries of \"Commands\" above position 999 were ignored (largest: "
                               "99999999999999999999999)\n");
}

// Long lists without gaps, as the editors write them, are read whole; gaps, each of which a list
// read position by position fills with a default item, are bounded whatever the positions.
TEST(NumberedList, ReadsLongListsWholeAndBoundsTheirGaps) {
    const auto numbered = [](std::size_t count, std::vector<std::size_t> more) {
        json list = json::object();
        for (std::size_t i = 0; i < count; ++i)
            list[std::to_string(i)] = i;
        for (std::size_t position : more)
            list[std::to_string(position)] = position;
        return list;
    };
    // Members 0, 1 and 1001 leave 999 gaps and are kept whole; 0, 1, 1002 and 1003 leave 1000
    // gaps, so the list is cut after position 1.
    const struct {
        const char* name;
        json list;
        std::size_t positions;
        const char* report;
    } cases[] = {
        {"1,100 without gaps", numbered(1100, {}), 1100, ""},
        {"above the default largest position", numbered(0, {0, 100000}), 1,
         "[WARNING] Entries of \"L\" above position 99999 were ignored (largest: 100000)\n"},
        {"999 gaps", numbered(2, {1001}), 1002, ""},
        {"1,000 gaps", numbered(2, {1002, 1003}), 2,
         "[WARNING] Entries of \"L\" above position 1 were ignored (largest: 1003)\n"},
        {"gaps after 1,100 entries", numbered(1100, {2500}), 1100,
         "[WARNING] Entries of \"L\" above position 1099 were ignored (largest: 2500)\n"},
        {"no entry within the gaps", numbered(0, {5000}), 0,
         "[WARNING] Entries of \"L\" above position 999 were ignored (largest: 5000)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NumberedList reader(c.list, "L");
        EXPECT_EQ(reader.positionCount(), c.positions);
        EXPECT_EQ(reader.report(), c.report);
    }
}

TEST(NumberedList, AnythingButAnObjectIsEmpty) {
    for (const json& value : {json(), json::array({1, 2}), json("0"), json(3)}) {
        const NumberedList reader(value, "L");
        EXPECT_TRUE(reader.entries().empty());
        EXPECT_EQ(reader.positionCount(), 0u);
    }
}

} // namespace
