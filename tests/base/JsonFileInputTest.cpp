// A file parsed piece by piece must give what a parse of its whole text gives, wherever the pieces
// cut the text, and a file that is no JSON must still be read to its end.
#include "plugin/base/JsonFileInput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

class JsonFileInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tovenal-json-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = folder + "/file.json";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    std::string folder;
    std::string path;
};

// Members whose names, texts and numbers run across many piece boundaries, with escapes and
// UTF-8 that a cut in the middle would spoil.
nlohmann::json jsonFileManyPiecesDocument() {
    nlohmann::json document;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "member \"" + std::to_string(i) + "\" \xC3\xA9\xE2\x82\xAC";
        document[name] = {
            {"text", std::string(static_cast<std::size_t>(i % 37), 'x') + "\\\n\t\xF0\x9F\x98\x80"},
            {"number", 1234567.875 + i},
            {"list", {i, -i, true, nullptr}}};
    }
    return document;
}

TEST_F(JsonFileInputTest, ManyPiecesParseAsTheWholeText) {
    const std::string text = jsonFileManyPiecesDocument().dump(4);
    ASSERT_GT(text.size(), std::size_t{200000});
    write(text);

    TextFileReader file(path);
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(parseJsonFile(file), nlohmann::json::parse(text));
    EXPECT_FALSE(file.failed());
    EXPECT_EQ(file.bytesRead(), text.size());
}

TEST_F(JsonFileInputTest, TextThatIsNoJsonThrowsAndIsStillReadToItsEnd) {
    const std::string text = "{\"a\": [1, 2,, 3]}" + std::string(100000, ' ');
    write(text);

    TextFileReader file(path);
    EXPECT_THROW(parseJsonFile(file), nlohmann::json::parse_error);
    file.readToEnd();
    EXPECT_FALSE(file.failed());
    EXPECT_EQ(file.bytesRead(), text.size());
}

TEST_F(JsonFileInputTest, TrailingTextAfterTheDocumentThrows) {
    write(std::string(50000, ' ') + "{\"a\": 1} x");
    TextFileReader file(path);
    EXPECT_THROW(parseJsonFile(file), nlohmann::json::parse_error);
}

// A log line names where a broken file stops being JSON.
TEST_F(JsonFileInputTest, AParseErrorNamesItsLineAndColumn) {
    const struct {
        const char* text;
        const char* place;
    } cases[] = {
        {"{\n    \"a\": 1,\n    \"b\": tru }", "line 3, column 13"},
        {"{ not json", "line 1, column 4"},
        {"", "line 1, column 1"},
    };
    for (const auto& c : cases) {
        write(c.text);
        TextFileReader file(path);
        try {
            parseJsonFile(file);
            ADD_FAILURE() << c.text;
        } catch (const std::exception& error) {
            EXPECT_EQ(jsonErrorPlace(error), c.place) << c.text;
            EXPECT_EQ(jsonErrorPlaceNote(error), std::string(" (the JSON breaks at ") + c.place + ")");
        }
    }
    EXPECT_EQ(jsonErrorPlace(std::runtime_error("at line 1, column 2")), "") << "only the parser's errors";
    EXPECT_EQ(jsonErrorPlaceNote(nlohmann::json::type_error::create(302, "x", nullptr)), "");
}

// The note of a read that ended says what ended it, in the JSON library's words without its id.
TEST_F(JsonFileInputTest, AReadErrorNoteSaysWhatTheReaderMet) {
    try {
        nlohmann::json(5).get<std::string>();
        ADD_FAILURE();
    } catch (const std::exception& error) {
        EXPECT_EQ(jsonErrorNote(error), " (type must be string, but is number)");
    }
    write("{ not json");
    TextFileReader file(path);
    try {
        parseJsonFile(file);
        ADD_FAILURE();
    } catch (const std::exception& error) {
        EXPECT_EQ(jsonErrorNote(error), " (the JSON breaks at line 1, column 4)");
    }
    EXPECT_EQ(jsonErrorNote(std::runtime_error("[json.exception.type_error.302] not the library's")), "");
}

TEST_F(JsonFileInputTest, AMissingFileIsNotOpen) {
    TextFileReader file(folder + "/missing.json");
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(file.nextPiece().empty());
}

} // namespace
