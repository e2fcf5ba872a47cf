// The lines of a file read in pieces must be those std::getline gives for its whole text, wherever
// the pieces cut it.
#include "plugin/base/TextFileLines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> getlineLines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(TextFileLines, EachLineIsTheOneGetlineGivesWhereverThePiecesCutTheText) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovenal-lines-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string path = pattern + "/list.txt";
    std::string manyLines; // lines of every length up to past a piece, so every cut falls somewhere
    for (int i = 0; i < 400; ++i) {
        manyLines += std::string(static_cast<std::size_t>(i * 97 % 700), 'a' + static_cast<char>(i % 26));
        manyLines += i % 5 == 0 ? "\r\n" : "\n";
    }
    const std::string texts[] = {"",
                                 "\n",
                                 "one",
                                 "one\n",
                                 "one\n\ntwo",
                                 std::string("a\0b\nc\0", 6),
                                 std::string(40000, 'x') + "\nshort\n" + std::string(20000, 'y'),
                                 manyLines};
    for (const std::string& text : texts) {
        std::ofstream(path, std::ios::binary) << text;
        TextFileReader file(path);
        std::vector<std::string> lines;
        forEachLine(file, [&lines](std::string_view line) { lines.emplace_back(line); });
        EXPECT_EQ(lines, getlineLines(text)) << text.substr(0, 20);
        EXPECT_FALSE(file.failed());
    }
    std::filesystem::remove_all(pattern);
}

} // namespace
