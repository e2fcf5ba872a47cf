/*
 * Checks the Md5 class and the md5Hex shortcut against known digests, against the same bytes fed
 * in pieces of many sizes, and against the rule that a digest exists only once finalize has run
 * and that later updates change nothing.
 */
#include "common/Md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Md5Case {
    std::string text;
    std::string hex;
};

// The test suite of RFC 1321, appendix A.5.
const Md5Case kRfcCases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5Test, RfcTestSuite) {
    for (const Md5Case& c : kRfcCases) {
        EXPECT_EQ(md5Hex(c.text), c.hex) << "text \"" << c.text << "\"";
        // hexdigest is empty until finalized, so constructing from text must finalize by itself
        // for this to match.
        EXPECT_EQ(Md5(c.text).hexdigest(), c.hex) << "text \"" << c.text << "\"";
    }
}

// Lengths around the 56-byte padding boundary and the 64-byte block, fed in pieces of several sizes:
// the digest must not depend on how the bytes arrive.
TEST(Md5Test, PiecewiseUpdateMatchesOneShotAcrossBlockBoundaries) {
    for (size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 200u}) {
        std::string text;
        for (size_t i = 0; i < length; ++i) {
            // Bytes above 127 appear from i = 18 on (18 * 7 + 3 = 129), so high bytes are hashed
            // too.
            text.push_back(static_cast<char>(i * 7 + 3));
        }
        const std::string expected = md5Hex(text);
        // Pieces of 1, 9, 17 up to 65 bytes: all but the last are smaller than a 64-byte block,
        // and the last is one byte larger.
        for (size_t piece = 1; piece <= 65; piece += 8) {
            Md5 md5;
            for (size_t offset = 0; offset < text.size(); offset += piece) {
                md5.update(text.substr(offset, piece));
            }
            md5.finalize();
            EXPECT_EQ(md5.hexdigest(), expected) << "length " << length << " piece " << piece;
        }
    }
}

TEST(Md5Test, HexIsEmptyUntilFinalizedAndLaterBytesAreIgnored) {
    Md5 md5;
    md5.update("abc");
    EXPECT_FALSE(md5.isFinalized());
    EXPECT_EQ(md5.hexdigest(), "");
    md5.finalize();
    // Bytes fed after finalize, and a second finalize, must leave the digest of "abc" as it was.
    md5.update("more");
    md5.finalize();
    EXPECT_EQ(md5.hexdigest(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5Test, BytesAboveAsciiAndZeroBytesCount) {
    // The length argument keeps the zero byte, which a plain literal would end the string at.
    EXPECT_EQ(md5Hex(std::string("\0", 1)), "93b885adfe0da089cdf634904fd59f71");
    EXPECT_EQ(md5Hex("\xff"), "00594fd4f42ba43fc1ca0427a0576295");
}

} // namespace
