#pragma once
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// Many names kept side by side in large blocks, each followed by a zero byte (a view's data() is
// a C string), so a list of a hundred thousand names costs no allocation per name (and few page
// faults: the blocks are large memory). Views stay valid until clear(), which keeps the blocks for
// the next fill.
class NameArena {
  public:
    std::string_view add(std::string_view text);
    // The text up to its first zero byte, in upper case.
    std::string_view addUpperCase(std::string_view text);
    void clear();

  private:
    struct Release {
        size_t size = 0;
        void operator()(char* bytes) const noexcept;
    };
    struct Block {
        std::unique_ptr<char[], Release> bytes;
        size_t size = 0;
    };

    char* room(size_t length); // length bytes and the zero after them

    std::vector<Block> blocks;
    size_t current = 0; // the block being filled
    size_t used = 0;    // bytes used in it
};
