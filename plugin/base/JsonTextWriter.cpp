#include "plugin/base/JsonTextWriter.h"

#include "plugin/base/NumericCast.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t kIndent = 4;
constexpr std::size_t kKeyLineRoom = 256;
constexpr std::string_view kBlanks = "                                                                ";

// Text nlohmann writes as it is: printable ASCII other than the quote and the backslash.
bool isPlainText(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7F || c == '"' || c == '\\')
            return false;
    }
    return true;
}

template <typename Number> void appendInteger(std::string& out, Number number) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    out.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

void appendBlanks(std::string& out, std::size_t count) {
    while (count > kBlanks.size()) {
        out.append(kBlanks);
        count -= kBlanks.size();
    }
    out.append(kBlanks.substr(0, count));
}

// The line break, the indent, the quoted name and ": "; false, with nothing written, for a name
// that needs escapes or does not fit the line.
bool appendPlainKeyLine(std::string& out, bool first, std::size_t blanks, std::string_view name) {
    char line[kKeyLineRoom];
    if (blanks + name.size() + 6 > sizeof line || !isPlainText(name))
        return false;
    char* end = line;
    if (!first)
        *end++ = ',';
    *end++ = '\n';
    std::memset(end, ' ', blanks);
    end += blanks;
    *end++ = '"';
    std::memcpy(end, name.data(), name.size());
    end += name.size();
    std::memcpy(end, "\": ", 3);
    end += 3;
    out.append(line, static_cast<std::size_t>(end - line));
    return true;
}

} // namespace

JsonTextWriter::JsonTextWriter(std::string& text, bool replaceInvalidText)
    : out(text), replaceInvalidText(replaceInvalidText) {}

void JsonTextWriter::beginObject() {
    out += '{';
    ++depth;
    empty[depth] = true;
}

void JsonTextWriter::endObject() {
    if (!empty[depth]) {
        out += '\n';
        appendBlanks(out, static_cast<std::size_t>(depth - 1) * kIndent);
    }
    out += '}';
    --depth;
}

void JsonTextWriter::key(std::string_view name) {
    const bool first = empty[depth];
    empty[depth] = false;
    const std::size_t blanks = static_cast<std::size_t>(depth) * kIndent;
    // Most of a configuration's text is member names: the common one goes out as one piece.
    if (appendPlainKeyLine(out, first, blanks, name))
        return;
    out.append(first ? "\n" : ",\n");
    appendBlanks(out, blanks);
    text(name);
    out.append(": ");
}

void JsonTextWriter::indexKey(std::size_t position) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), position).ptr;
    key(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

void JsonTextWriter::value(bool flag) {
    out.append(flag ? "true" : "false");
}

void JsonTextWriter::value(int number) {
    appendInteger(out, number);
}

void JsonTextWriter::value(unsigned number) {
    appendInteger(out, number);
}

void JsonTextWriter::value(long long number) {
    appendInteger(out, number);
}

void JsonTextWriter::value(unsigned long long number) {
    appendInteger(out, number);
}

void JsonTextWriter::value(double number) {
    if (!std::isfinite(number)) {
        null();
        return;
    }
    std::array<char, 64> digits{};
    const char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), number);
    out.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

void JsonTextWriter::value(float number) {
    value(shortestDecimal(number));
}

void JsonTextWriter::value(const std::string& text_) {
    text(text_);
}

void JsonTextWriter::value(const char* text_) {
    text(text_);
}

void JsonTextWriter::null() {
    out.append("null");
}

void JsonTextWriter::text(std::string_view text) {
    if (!isPlainText(text)) {
        escapedText(text);
        return;
    }
    out += '"';
    out.append(text);
    out += '"';
}

// Escapes and UTF-8 checks are left to the library itself, so they come out as its dump has them.
void JsonTextWriter::escapedText(std::string_view text) {
    const auto handler = replaceInvalidText ? nlohmann::json::error_handler_t::replace
                                            : nlohmann::json::error_handler_t::strict;
    nlohmann::detail::serializer<nlohmann::json> serializer(nlohmann::detail::output_adapter<char>(out), ' ',
                                                            handler);
    serializer.dump(nlohmann::json(std::string(text)), false, false, 0);
}
