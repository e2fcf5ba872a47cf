/*
 * Checks base64Encode and base64Decode on known vectors, on round trips of every byte value at
 * each place of a three-byte group, and on text that decoding must refuse. base64Decode returns an
 * empty string on success and an error message otherwise, and the refusal cases expect the output
 * to be left unchanged.
 */
#include "common/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EncodeCase {
    std::string bytes;
    std::string text;
};

// RFC 4648 section 10 vectors.
const EncodeCase kEncodeCases[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"abc", "YWJj"},
    {"ab", "YWI="},
    {"a", "YQ=="},
    {"\xfb\xff", "+/8="},
};

TEST(Base64Test, EncodesAndDecodesKnownVectors) {
    for (const EncodeCase& c : kEncodeCases) {
        EXPECT_EQ(base64Encode(c.bytes), c.text);
        std::string out = "old";
        EXPECT_EQ(base64Decode(c.text, out), "") << c.text;
        EXPECT_EQ(out, c.bytes) << c.text;
    }
}

// Every byte value at every position of a group, for lengths 0 to 5 (no, one and two padding characters).
TEST(Base64Test, RoundTripOfAllByteValuesAndShortLengths) {
    // Lengths 0 to 5 cover every remainder modulo 3 twice. Adding 97 per position gives each place
    // a different byte for a given value, and over the 256 values every place sees every byte.
    for (size_t length = 0; length <= 5; ++length) {
        for (int value = 0; value < 256; ++value) {
            std::string bytes;
            for (size_t i = 0; i < length; ++i) {
                bytes.push_back(static_cast<char>((value + 97 * static_cast<int>(i)) & 0xff));
            }
            const std::string text = base64Encode(bytes);
            // The encoded length is ceil(length/3)*4, so 5 bytes give 8 characters.
            ASSERT_EQ(text.size(), (length + 2) / 3 * 4);
            std::string out;
            ASSERT_EQ(base64Decode(text, out), "");
            ASSERT_EQ(out, bytes) << "length " << length << " value " << value;
        }
    }
    std::string all;
    for (int value = 0; value < 256; ++value) {
        all.push_back(static_cast<char>(value));
    }
    std::string out;
    ASSERT_EQ(base64Decode(base64Encode(all), out), "");
    EXPECT_EQ(out, all);
}

struct DecodeErrorCase {
    std::string text;
    std::string error;
};

const std::string kSizeError = "Input data size is not a multiple of 4";
const std::string kAlphabetError = "Input data holds a character outside the Base64 alphabet";
const std::string kPaddingError = "Input data has \"=\" padding before its last two characters";

// Size is checked before the alphabet: "YWJj\n" has 5 characters and fails on size, while "YWJ\n"
// has 4 and fails on the newline. "=" may stand only at the very end, in the last one or two
// places, so "Y===", "YW=j" and a padded group followed by more text are refused.
const DecodeErrorCase kDecodeErrors[] = {
    {"YWJjY", kSizeError},          {"YWI", kSizeError},
    {"YW J", kAlphabetError},       {"YWJj\n", kSizeError},
    {"YWJ\n", kAlphabetError},      {"YW-_", kAlphabetError},
    {"YW\xc3\xa9", kAlphabetError}, {std::string("YW\0j", 4), kAlphabetError},
    {"Y===", kPaddingError},        {"====", kPaddingError},
    {"YW=j", kPaddingError},        {"YQ==YWJj", kPaddingError},
};

TEST(Base64Test, RefusesBadTextAndLeavesOutputUntouched) {
    for (const DecodeErrorCase& c : kDecodeErrors) {
        std::string out = "untouched";
        EXPECT_EQ(base64Decode(c.text, out), c.error) << c.text;
        EXPECT_EQ(out, "untouched") << c.text;
    }
}

TEST(Base64Test, EmptyTextDecodesToNothing) {
    std::string out = "old";
    // Empty text is valid and clears the output, which held "old".
    EXPECT_EQ(base64Decode("", out), "");
    EXPECT_EQ(out, "");
}

} // namespace
