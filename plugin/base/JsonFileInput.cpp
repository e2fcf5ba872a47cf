#include "plugin/base/JsonFileInput.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The parser's input: the characters of the current piece, then the next piece.
class JsonPieceInput {
  public:
    using char_type = char;

    explicit JsonPieceInput(TextFileReader& file) : file(&file) {}

    std::char_traits<char>::int_type get_character() {
        if (current == end && !takeNextPiece())
            return std::char_traits<char>::eof();
        return std::char_traits<char>::to_int_type(*current++);
    }

  private:
    bool takeNextPiece() {
        const std::string_view piece = file->nextPiece();
        current = piece.data();
        end = piece.data() + piece.size();
        return !piece.empty();
    }

    TextFileReader* file;
    const char* current = nullptr;
    const char* end = nullptr;
};

} // namespace

nlohmann::json parseJsonFile(TextFileReader& file) {
    nlohmann::json document;
    nlohmann::detail::parser<nlohmann::json, JsonPieceInput>(JsonPieceInput(file)).parse(true, document);
    return document;
}

std::string jsonErrorPlace(const std::exception& error) {
    if (dynamic_cast<const nlohmann::json::parse_error*>(&error) == nullptr) {
        return std::string();
    }
    const char* place = std::strstr(error.what(), " at line ");
    unsigned long line = 0;
    unsigned long column = 0;
    if (place == nullptr || std::sscanf(place, " at line %lu, column %lu", &line, &column) != 2) {
        return std::string();
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string jsonErrorPlaceNote(const std::exception& error) {
    const std::string place = jsonErrorPlace(error);
    return place.empty() ? std::string() : " (the JSON breaks at " + place + ")";
}

std::string jsonErrorNote(const std::exception& error) {
    if (dynamic_cast<const nlohmann::json::parse_error*>(&error) != nullptr) {
        return jsonErrorPlaceNote(error);
    }
    if (dynamic_cast<const nlohmann::json::exception*>(&error) == nullptr) {
        return std::string();
    }
    // "[json.exception.type_error.302] type must be string, but is object": the part after the id.
    std::string_view text = error.what();
    const std::size_t idEnd = text.find("] ");
    if (text.compare(0, 16, "[json.exception.") == 0 && idEnd != std::string_view::npos) {
        text.remove_prefix(idEnd + 2);
    }
    return text.empty() ? std::string() : " (" + std::string(text) + ")";
}
