/*
 * Builds a label segment's text from its type on every call: fixed text, a custom string by index,
 * the numeric buffer, a dataref value formatted with the segment's printf prefix, or a byte range
 * of a byte-array dataref. The custom-string, numeric-buffer and substring types call
 * noteUnrepeatableValue before they read. getSegmentTypeNames gives the editors the display names
 * in type order.
 */
#include "plugin/model/LabelSegment.h"

#include "plugin/base/NumericCast.h"
#include "plugin/base/SafeFormat.h"
#include "plugin/model/DatarefReadScope.h"
#include "plugin/model/KeyModelServices.h"
#include "plugin/model/NumericBufferAccess.h"

#include "XPLMDataAccess.h"

#include <new>
#include <vector>

namespace {

constexpr std::size_t kNumberBufferSize = 100;

const char* const kSegmentTypeNames[LabelSegment::kTypeCount] = {"Text", "Custom String", "Numeric Buffer",
                                                                 "Numeric Data", "Substring"};

ColorList twoWhites() {
    return ColorList{RgbColor(255, 255, 255), RgbColor(255, 255, 255)};
}

} // namespace

LabelSegment::LabelSegment() : overRideColor(twoWhites()) {}

std::string LabelSegment::getText() {
    switch (type) {
    case kText:
        return Text;
    case kCustomString:
        noteUnrepeatableValue(); // read whole, not as dataref elements
        return customStringText(customStringIndex);
    case kNumericBuffer:
        noteUnrepeatableValue();
        return readNumericBuffer();
    case kNumericData:
        return numericDataText();
    case kSubstring:
        noteUnrepeatableValue(); // read whole, not as dataref elements
        return substringText();
    default:
        return std::string();
    }
}

std::string LabelSegment::numericDataText() {
    char text[kNumberBufferSize];
    if (useAsInteger) {
        // The int is scaled as a float and brought back to int through saturatingInt. A Format of
        // "%4" becomes "%4d" here, and "%.2" becomes "%.2f" in the float branch.
        const int value = saturatingInt(static_cast<float>(dataref.getInt()) * multiplier);
        formatNumber(text, sizeof text, (Format + "d").c_str(), value, "%d");
    } else {
        formatNumber(text, sizeof text, (Format + "f").c_str(), dataref.getFloat() * multiplier, "%f");
    }
    return text;
}

std::string LabelSegment::substringText() {
    const int size = dataref.isByteArray() ? dataref.getByteArraySize() : 0;
    const unsigned count = size > 0 ? static_cast<unsigned>(size) : 0u;
    // The end index is clamped to the last byte. For example, 10 bytes with end 50 gives end 9. A
    // negative end, compared as unsigned, also clamps to the last byte. No bytes forces end 0,
    // which then fails the start < count check.
    int end = substringEndIndex;
    if (count == 0) {
        end = 0;
    } else if (static_cast<unsigned>(end) > count - 1) {
        end = static_cast<int>(count - 1);
    }
    const int start = substringStartIndex;
    const bool readable = dataref.getHandle() != nullptr && dataref.isByteArray() && start >= 0 &&
                          end >= start && static_cast<unsigned>(start) < count &&
                          static_cast<unsigned>(end) < count;
    if (!readable) {
        // The error text becomes the segment's text rather than an empty string.
        return "Substring Error";
    }
    const int length = end - start + 1;
    std::vector<char> bytes;
    try {
        // The buffer holds the length plus a terminator. An allocation failure yields a text
        // instead of an exception.
        bytes.assign(static_cast<std::size_t>(length) + 1, '\0');
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    }
    XPLMGetDatab(dataref.getHandle(), bytes.data(), start, length);
    bytes[static_cast<std::size_t>(length)] = '\0';
    // The string stops at the first zero byte, so a zero inside the range ends the text early.
    return std::string(bytes.data());
}

const char* const* getSegmentTypeNames(int& count) {
    count = LabelSegment::kTypeCount;
    return kSegmentTypeNames;
}
