/*
 * Keeps an XXH3 64-bit streaming state inside each BytesDigest's own aligned buffer, built there
 * by placement new, so hashing allocates nothing. Every access goes through hashState's launder.
 * add feeds pieces in order, value reads the current digest, and textDigest hashes a whole string
 * at once.
 */
#include "plugin/base/BytesDigest.h"

// Compiled into this file: the plugin needs no xxHash library beside it.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <new>

namespace {

XXH3_state_t* hashState(unsigned char* bytes) {
    return std::launder(reinterpret_cast<XXH3_state_t*>(bytes));
}

const XXH3_state_t* hashState(const unsigned char* bytes) {
    return std::launder(reinterpret_cast<const XXH3_state_t*>(bytes));
}

} // namespace

static_assert(sizeof(XXH3_state_t) <= BytesDigest::kStateBytes, "room for the hash state");
static_assert(alignof(XXH3_state_t) <= 64, "the hash state's alignment");

BytesDigest::BytesDigest() {
    // The state is built in place; XXH3_INITSTATE prepares this non-heap state before the reset
    // starts an empty stream.
    XXH3_state_t* hash = new (state) XXH3_state_t;
    XXH3_INITSTATE(hash);
    XXH3_64bits_reset(hash);
}

void BytesDigest::add(const char* bytes, std::size_t size) {
    // An empty piece leaves the digest unchanged.
    if (size > 0) {
        XXH3_64bits_update(hashState(state), bytes, size);
    }
}

uint64_t BytesDigest::value() const {
    return XXH3_64bits_digest(hashState(state));
}

uint64_t textDigest(const std::string& text) {
    return XXH3_64bits(text.data(), text.size());
}
