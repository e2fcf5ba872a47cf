#include "plugin/base/JsonFileInput.h"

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
