/*
 * Turns a legacy bracketed condition into a LegacyCondition. The bracket text is taken and all its
 * whitespace dropped. A click keyword matching the whole text is tried first. Then the markers
 * '!', '&', '>', '<' and '=' are taken in that fixed order, each setting the negation or the
 * operator, and the integer left behind becomes the operand. For example "[!>=10]" becomes
 * "!>=10", then ">=10", "=10" and "10": negate, op 3, operand 10.
 */
#include "plugin/core/LegacyConditionText.h"

#include "plugin/base/NumericCast.h"

#include <cctype>
#include <strings.h>

namespace {

std::string withoutWhitespace(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            result += c;
        }
    }
    return result;
}

// The whole text must equal a keyword, case ignored; a match sets its op and operand 0 and ends
// the parse.
bool isClickKeyword(const std::string& text, LegacyCondition& condition) {
    static const struct {
        const char* keyword;
        int op;
    } kClicks[] = {{"TOP_CLICK", 8}, {"RIGHT_CLICK", 7}, {"LEFT_CLICK", 6}, {"BOTTOM_CLICK", 9}};
    for (const auto& click : kClicks) {
        if (strcasecmp(text.c_str(), click.keyword) == 0) {
            condition.op = click.op;
            condition.operand = 0;
            return true;
        }
    }
    return false;
}

// When the rest holds the character, cuts the rest after its first occurrence.
bool consume(std::string& rest, char c) {
    // The character may stand anywhere, so everything before it is dropped too: "x=3" leaves "3".
    const size_t at = rest.find(c);
    if (at == std::string::npos) {
        return false;
    }
    rest.erase(0, at + 1);
    return true;
}

// After '>' or '<': an '=' right behind it makes the "or equal" operator.
bool consumeOrEqual(std::string& rest) {
    if (!rest.empty() && rest[0] == '=') {
        rest.erase(0, 1);
        return true;
    }
    return false;
}

} // namespace

// For "[=1]" the result is "=1"; a ']' before the '[' does not count, since the search starts at
// the '['.
std::string legacyBracketText(const std::string& text) {
    const size_t open = text.find('[');
    if (open == std::string::npos) {
        return text;
    }
    const size_t close = text.find(']', open);
    if (close == std::string::npos) {
        return text;
    }
    return text.substr(open + 1, close - open - 1);
}

void parseLegacyCondition(const std::string& text, LegacyCondition& condition) {
    std::string rest = withoutWhitespace(legacyBracketText(text));
    if (isClickKeyword(rest, condition)) {
        return;
    }
    if (consume(rest, '!')) {
        condition.negate = true;
    }
    if (consume(rest, '&')) {
        condition.op = 0;
    }
    // A bare '>' keeps op 2 and falls through, so a later '<' or '=' in the text would replace it;
    // ">5" stays op 2 with operand 5.
    if (consume(rest, '>')) {
        condition.op = 2;
        if (consumeOrEqual(rest)) {
            condition.op = 3;
            condition.operand = leadingInteger(rest);
            return;
        }
    }
    if (consume(rest, '<')) {
        condition.op = 4;
        if (consumeOrEqual(rest)) {
            condition.op = 5;
            condition.operand = leadingInteger(rest);
            return;
        }
    }
    if (consume(rest, '=')) {
        condition.op = 1;
    }
    condition.operand = leadingInteger(rest);
}
