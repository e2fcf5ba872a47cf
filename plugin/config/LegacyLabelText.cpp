/*
 * Turns a key's legacy label text into the nested label model, top down.
 * conditionalLinesFromLegacyText splits the text at ';' into items, and linesItemFromLegacyText
 * takes each item's condition and splits the rest into lines. labelLineFromLegacyText strips a
 * line's colour and font marks and splits it into pieces, and labelSegmentFromLegacyText makes one
 * segment of each piece. The key is passed down unchanged so numeric segments can copy its
 * datarefs.
 */
#include "plugin/config/LegacyLabelText.h"

#include "common/Text.h"
#include "plugin/config/LegacyConditionText.h"
#include "plugin/base/NumericCast.h"

#include <cctype>

namespace {

// Custom string indexes 0 to 49 are accepted; any other index is an error, and the segment is
// dropped.
constexpr int kCustomStringCount = 50;
constexpr std::size_t kFormatLimit = 199;

// The note names the part and the first 40 bytes of its text. cutToLimit only pushes it when it
// actually cuts.
std::string cutLabelText(const std::string& text, const char* what, LegacyWarnings* warnings) {
    return cutToLimit(text, kLegacyLabelTextLimit, std::string(what) + " " + text.substr(0, 40) + "...",
                      warnings);
}

// The first "`" followed by the digit, removed; true when there was one.
bool takeColorMark(std::string& text, char digit) {
    // Searches the whole line, not just its start, so a mark in the middle is taken out too.
    const std::size_t at = text.find(std::string("`") + digit);
    if (at == std::string::npos) {
        return false;
    }
    text.erase(at, 2);
    return true;
}

// The first backslash and the (up to) two characters after it, removed; those characters read
// as the font index. Characters, not bytes: a piece of one left behind would not be text.
void takeFontIndex(std::string& text, LabelLine& line) {
    // Example: "\12Alt" gives font index 12 and leaves "Alt". Both characters after the backslash
    // are removed even when the second is not a digit. When reached through
    // linesItemFromLegacyText, every "\n" is already ';', so this backslash is never a line break.
    const std::size_t at = text.find('\\');
    if (at == std::string::npos) {
        return;
    }
    const std::string index = limitCharacters(text.substr(at + 1), 2);
    line.fontIndex = leadingInteger(index);
    text.erase(at, 1 + index.size());
}

// Text pieces and "{...}" pieces in order; an empty line gives one empty piece.
std::vector<std::string> labelPieces(std::string text) {
    std::vector<std::string> pieces;
    for (;;) {
        // Example: "Alt {NUMERIC_INT 1 %d} ft" gives "Alt ", "{NUMERIC_INT 1 %d}" and " ft". A '{'
        // with no later '}' ends the loop and stays in the trailing text piece.
        const std::size_t open = text.find('{');
        const std::size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos) {
            break;
        }
        // Skips the empty text piece that a leading brace or two adjacent braces would leave.
        if (open > 0) {
            pieces.push_back(text.substr(0, open));
        }
        pieces.push_back(text.substr(open, close - open + 1));
        text.erase(0, close + 1);
    }
    if (!text.empty() || pieces.empty()) {
        pieces.push_back(text);
    }
    return pieces;
}


// "keyword multiplier format": a missing multiplier keeps the segment's, a missing format too.
void readNumericWords(const std::string& piece, LabelSegment& segment) {
    // The piece arrives without its '}'. The first word is the keyword and is skipped.
    std::size_t at = 0;
    while (at < piece.size() && isLegacySpace(piece[at])) {
        ++at;
    }
    while (at < piece.size() && !isLegacySpace(piece[at])) {
        ++at;
    }
    const char* start = piece.c_str() + at;
    const char* end = nullptr;
    const double multiplier = leadingDecimal(start, &end);
    // When nothing numeric follows the keyword, a format after it is not read either, so both keep
    // their earlier values.
    if (end == start) {
        return;
    }
    segment.multiplier = narrowToFloat(multiplier);
    at += static_cast<std::size_t>(end - start);
    while (at < piece.size() && isLegacySpace(piece[at])) {
        ++at;
    }
    std::size_t wordEnd = at;
    while (wordEnd < piece.size() && !isLegacySpace(piece[wordEnd])) {
        ++wordEnd;
    }
    if (wordEnd > at) {
        segment.Format = limitText(piece.substr(at, wordEnd - at), kFormatLimit);
    }
}

// Whatever resolve returns is the segment's error text. A non-empty one makes
// labelLineFromLegacyText drop the segment.
std::string borrowLogicDataref(LabelSegment& segment, const KeyPadKey& key, bool asInteger) {
    segment.dataref = key.logicDataref;
    segment.useAsInteger = asInteger;
    return segment.dataref.resolve();
}

// An array element is bound by a name such as "sim/x[3]", and the numeric dataref's scale factor
// is carried over.
std::string borrowNumericDataref(LabelSegment& segment, const KeyPadKey& key, bool asInteger) {
    const NumericDataref& numeric = key.numericDataref;
    std::string name = numeric.getName();
    if (numeric.isArray()) {
        name += "[" + std::to_string(numeric.getIndex()) + "]";
    }
    segment.useAsInteger = asInteger;
    segment.dataref.bindByName(name);
    segment.dataref.ScaleFactor = numeric.ScaleFactor;
    return segment.dataref.resolve();
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::string readLiveSegment(LabelSegment& segment, const std::string& piece, const KeyPadKey& key) {
    // Tested first and matched anywhere in the piece; a buffer segment needs no dataref.
    if (contains(piece, "{NUMERIC_BUFFER")) {
        segment.type = LabelSegment::kNumericBuffer;
        return std::string();
    }
    // Each keyword carries its trailing space, so a bare "{LOGIC_INT" with nothing after it does
    // not match here and is read below as a custom string index. The first match in table order
    // wins.
    static const struct {
        const char* keyword;
        bool logic;
        bool asInteger;
    } kNumericKinds[] = {{"{LOGIC_INT ", true, true},
                         {"{LOGIC_FLOAT ", true, false},
                         {"{NUMERIC_INT ", false, true},
                         {"{NUMERIC_FLOAT ", false, false}};
    for (const auto& kind : kNumericKinds) {
        if (contains(piece, kind.keyword)) {
            segment.type = LabelSegment::kNumericData;
            readNumericWords(piece, segment);
            return kind.logic ? borrowLogicDataref(segment, key, kind.asInteger)
                              : borrowNumericDataref(segment, key, kind.asInteger);
        }
    }
    // Example: "{7}" arrives as "{7" and reads index 7. An out-of-range index leaves 0 and returns
    // the error, so the segment is dropped.
    segment.type = LabelSegment::kCustomString;
    const int index = leadingInteger(piece.substr(piece.find('{') + 1));
    if (index < 0 || index >= kCustomStringCount) {
        segment.customStringIndex = 0;
        return "[ERROR] Invalid Custom String Index";
    }
    segment.customStringIndex = index;
    return std::string();
}

} // namespace

// Text keeps the whole piece, for live segments too. A piece without a '{' and a later '}' stays
// plain text. Otherwise everything from the '}' on is cut away before the keyword is read.
std::string labelSegmentFromLegacyText(LabelSegment& segment, const std::string& piece,
                                       const KeyPadKey& key) {
    segment.reset();
    segment.Text = piece;
    segment.type = LabelSegment::kText;
    const std::size_t open = piece.find('{');
    const std::size_t close = open == std::string::npos ? open : piece.find('}', open);
    if (close == std::string::npos) {
        return std::string();
    }
    return readLiveSegment(segment, piece.substr(0, close), key);
}

std::string labelLineFromLegacyText(LabelLine& line, const std::string& text, const KeyPadKey& key,
                                    LegacyWarnings* warnings) {
    // The order matters: cut, both colour marks, font index, then pieces, so no mark reaches a
    // segment. "`0" only forces the colour index, while "`1" forces it and sets 1; with both, 1
    // wins.
    line.reset();
    std::string rest = cutLabelText(text, "The label line", warnings);
    if (takeColorMark(rest, '0')) {
        line.forceColorIndex = true;
    }
    if (takeColorMark(rest, '1')) {
        line.forceColorIndex = true;
        line.fontColorIndex = 1;
    }
    takeFontIndex(rest, line);
    std::string error;
    for (const std::string& piece : labelPieces(rest)) {
        LabelSegment segment;
        const std::string segmentError = labelSegmentFromLegacyText(segment, piece, key);
        if (segmentError.empty()) {
            line.segments.push_back(std::move(segment));
        } else {
            error += "\n" + segmentError;
        }
    }
    return error;
}

std::string linesItemFromLegacyText(ConditionalLinesItem& item, const std::string& text, const KeyPadKey& key,
                                    LegacyWarnings* warnings) {
    // Everything from the first '[' on is erased, so text after ']' is lost too. Example:
    // "Gear\nDown[=1]" gives test "=1" and the lines "Gear" and "Down".
    std::string rest = cutLabelText(text, "The label item", warnings);
    std::size_t open = 0;
    std::size_t close = 0;
    if (bracketPair(rest, open, close)) {
        logicTestFromLegacyText(item.test, rest.substr(open + 1, close - open - 1), warnings);
        rest.erase(open);
    }
    std::string joined;
    for (std::size_t at = 0; at < rest.size(); ++at) {
        // The two-character escape backslash-n becomes ';', and the extra step skips its 'n'.
        const bool lineBreak = rest[at] == '\\' && at + 1 < rest.size() && rest[at + 1] == 'n';
        joined += lineBreak ? ';' : rest[at];
        at += lineBreak ? 1 : 0;
    }
    const std::vector<std::string> texts = splitAtEvery(joined, ';');
    if (texts.size() > kLegacyListEntryLimit) {
        return kLegacyTooManyStrings;
    }
    std::string error;
    for (const std::string& lineText : texts) {
        LabelLine line;
        const std::string lineError = labelLineFromLegacyText(line, lineText, key, warnings);
        if (lineError.empty()) {
            item.lines.push_back(std::move(line));
        } else {
            error += "\n" + lineError;
        }
    }
    item.updateComplexFlag();
    return error;
}

std::string conditionalLinesFromLegacyText(KeyPadKeyConditionalLines& set, const std::string& text,
                                           const KeyPadKey& key, LegacyWarnings* warnings) {
    // Items are appended to what the set already holds. More than 99 items refuses the whole label
    // and leaves the set unchanged.
    const std::vector<std::string> texts = splitAtEvery(cutLabelText(text, "The label", warnings), ';');
    if (texts.size() > kLegacyListEntryLimit) {
        return kLegacyTooManyStrings;
    }
    std::string error;
    for (const std::string& itemText : texts) {
        ConditionalLinesItem item;
        const std::string itemError = linesItemFromLegacyText(item, itemText, key, warnings);
        if (itemError.empty()) {
            set.items.push_back(std::move(item));
        } else {
            error += "\n" + itemError;
        }
    }
    return error;
}
