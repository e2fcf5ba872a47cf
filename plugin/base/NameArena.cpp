#include "plugin/base/NameArena.h"

#include "plugin/base/LargeMemory.h"
#include "plugin/base/Utilities.h"

#include <algorithm>
#include <cstring>

void NameArena::Release::operator()(char* bytes) const noexcept {
    releaseLarge(bytes, size);
}

char* NameArena::room(size_t length) {
    const size_t needed = length + 1;
    while (current < blocks.size() && blocks[current].size - used < needed) {
        ++current;
        used = 0;
    }
    if (current == blocks.size()) {
        const size_t size = std::max(kLargePieceBytes, needed);
        blocks.push_back(
            {std::unique_ptr<char[], Release>(static_cast<char*>(allocateLarge(size)), Release{size}), size});
        used = 0;
    }
    char* start = blocks[current].bytes.get() + used;
    used += needed;
    return start;
}

std::string_view NameArena::add(std::string_view text) {
    char* start = room(text.size());
    std::memcpy(start, text.data(), text.size());
    start[text.size()] = '\0';
    return {start, text.size()};
}

std::string_view NameArena::addUpperCase(std::string_view text) {
    const std::string_view kept = text.substr(0, text.find('\0'));
    char* start = room(kept.size());
    std::memcpy(start, kept.data(), kept.size());
    start[kept.size()] = '\0';
    toUpperInPlace(start);
    return {start, kept.size()};
}

void NameArena::clear() {
    current = 0;
    used = 0;
}
