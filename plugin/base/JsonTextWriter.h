#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Writes JSON text straight from values, byte for byte as nlohmann's dump with an indent of 4
// blanks and text other than ASCII as its UTF-8 bytes. The caller gives each object's members in
// the byte order of their names, as nlohmann's objects keep them.
class JsonTextWriter {
  public:
    // replaceInvalidText: bytes that are not UTF-8 become U+FFFD; without it they raise the JSON
    // library's error.
    JsonTextWriter(std::string& text, bool replaceInvalidText);

    void beginObject();
    void endObject();
    // The name of the next member of the open object.
    void key(std::string_view name);
    // A member named by a list position, as the configuration files number their lists.
    void indexKey(std::size_t position);

    void value(bool flag);
    void value(int number);
    void value(unsigned number);
    void value(long long number);
    void value(unsigned long long number);
    void value(double number);
    // As the shortest decimal that reads back as the same float.
    void value(float number);
    void value(const std::string& text);
    void value(const char* text);
    void null();

    template <typename Value> void member(std::string_view name, const Value& value_) {
        key(name);
        value(value_);
    }
    void beginMember(std::string_view name) {
        key(name);
        beginObject();
    }

  private:
    static constexpr int kMaxDepth = 128;

    void text(std::string_view text);
    void escapedText(std::string_view text);

    std::string& out;
    bool replaceInvalidText;
    int depth = 0;
    bool empty[kMaxDepth] = {};
};

// Calls visit(position) for 0 to count - 1 in the byte order of their decimal names ("0", "1",
// "10", "11", ..., "2"), the order nlohmann keeps a numbered list's members in.
template <typename Visit> void forEachPositionInNameOrder(std::size_t count, Visit visit) {
    if (count == 0)
        return;
    visit(std::size_t{0});
    struct Walk {
        std::size_t count;
        Visit& visit;
        void from(std::size_t position) {
            visit(position);
            for (std::size_t digit = 0; digit < 10; ++digit) {
                const std::size_t next = position * 10 + digit;
                if (next >= count)
                    return;
                from(next);
            }
        }
    } walk{count, visit};
    for (std::size_t first = 1; first < 10 && first < count; ++first)
        walk.from(first);
}
