/*
 * Copies text one sequence at a time. It keeps each complete, well-formed UTF-8 sequence whose
 * code point lies in the basic multilingual plane, and replaces every other byte with '?'. It then
 * goes on from the next byte.
 */
#include "plugin/editor/common/Utf8Text.h"

namespace {

// The length of the valid UTF-8 sequence at position, or 0.
size_t validSequenceLength(const std::string& text, size_t position) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(position);
    if (lead < 0x80) {
        // A zero byte counts as invalid, so an embedded zero becomes '?'.
        return lead == 0 ? 0 : 1;
    }
    size_t length = 0;
    unsigned long codePoint = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is rejected. Its lead byte becomes '?', and each
    // continuation byte after it fails in turn, because its 10 top bits match no lead pattern.
    if (position + length > text.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(position + i) & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte(position + i) & 0x3F);
    }
    // The smallest code point per length rejects overlong forms: C0 80 decodes to 0, below 0x80,
    // so it yields 0. Every four-byte sequence fails, since its minimum 0x10000 is already above
    // 0xFFFF.
    static const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // ImGui 1.86 draws the basic multilingual plane only.
    if (codePoint < smallest[length] || surrogate || codePoint > 0xFFFF) {
        return 0;
    }
    return length;
}

} // namespace

std::string validUtf8(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (size_t position = 0; position < text.size();) {
        const size_t length = validSequenceLength(text, position);
        if (length == 0) {
            // Only one byte is skipped, so a valid sequence right after a bad byte survives: 'A'
            // FF 'B' gives "A?B".
            result += '?';
            ++position;
        } else {
            result.append(text, position, length);
            position += length;
        }
    }
    return result;
}
