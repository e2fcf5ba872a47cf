/*
 * Parses the bracketed condition text of older key files into a numeric LegacyCondition or into a
 * LogicTest. Both parsers take the text between the first '[' and the next ']', remove whitespace
 * and match click keywords without regard to case. They then strip operator characters in the
 * fixed order '!', '&', '>', '<', '=', and a ">=" or "<=" ends that scan early.
 */
#include "plugin/config/LegacyConditionText.h"

#include "plugin/base/NumericCast.h"

#include <cctype>
#include <strings.h>

namespace {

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
    // Everything up to the first match is removed, not only a leading character, so consume(rest,
    // '>') on "abc>5" leaves "5".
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

bool isLogicTestClick(const std::string& text, LogicTest& test) {
    static const struct {
        const char* keyword;
        int type;
    } kClicks[] = {{"right_click", LogicTest::kRightClick},
                   {"left_click", LogicTest::kLeftClick},
                   {"top_click", LogicTest::kTopClick},
                   {"bottom_click", LogicTest::kBottomClick}};
    for (const auto& click : kClicks) {
        if (strcasecmp(text.c_str(), click.keyword) == 0) {
            test.type = click.type;
            return true;
        }
    }
    return false;
}

// The operator part of a key-file condition; the rest is left as the Compare Value text. False
// when ">=" or "<=" ended it, after which an empty rest means Always True.
bool consumeLogicOperators(std::string& rest, LogicTest& test) {
    if (consume(rest, '!')) {
        test.negate = true;
    }
    if (consume(rest, '&')) {
        test.type = LogicTest::kAnd;
    }
    if (consume(rest, '>')) {
        test.type = LogicTest::kGreaterThan;
        if (consumeOrEqual(rest)) {
            test.type = LogicTest::kGreaterOrEqual;
            return false;
        }
    }
    if (consume(rest, '<')) {
        test.type = LogicTest::kLessThan;
        if (consumeOrEqual(rest)) {
            test.type = LogicTest::kLessOrEqual;
            return false;
        }
    }
    if (consume(rest, '=')) {
        test.type = LogicTest::kEqual;
    }
    return true;
}

} // namespace

std::string legacyBracketText(const std::string& text) {
    const size_t open = text.find('[');
    if (open == std::string::npos) {
        return text;
    }
    const size_t close = text.find(']', open);
    if (close == std::string::npos) {
        return text;
    }
    // An opening bracket without a closing one returns the whole text; "x[a>3]y" gives "a>3".
    return text.substr(open + 1, close - open - 1);
}

void parseLegacyCondition(const std::string& text, LegacyCondition& condition) {
    std::string rest = withoutWhitespace(legacyBracketText(text));
    if (isClickKeyword(rest, condition)) {
        return;
    }
    // Each step searches the whole rest, so "[!>5]" sets negate, then op 2, and leaves "5" for
    // leadingInteger.
    if (consume(rest, '!')) {
        condition.negate = true;
    }
    if (consume(rest, '&')) {
        condition.op = 0;
    }
    if (consume(rest, '>')) {
        condition.op = 2;
        // ">=" returns at once, so a later '<' or '=' is never consumed; "[>=10]" gives op 3 with
        // its operand taken from "10".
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

void logicTestFromLegacyText(LogicTest& test, const std::string& text, LegacyWarnings* warnings) {
    test.reset();
    std::string rest = withoutWhitespace(legacyBracketText(text));
    if (isLogicTestClick(rest, test)) {
        return;
    }
    const bool plain = consumeLogicOperators(rest, test);
    // Only ">=" or "<=" with nothing behind it becomes Always True; "[>]" stays Greater Than with
    // an empty compare value.
    if (!plain && rest.empty()) {
        test.type = LogicTest::kAlwaysTrue;
    }
    // cutToLimit cuts the compare value to kMaxCompareValueLength, with a label naming the value
    // and warnings passed on as given.
    test.setCompareValue(
        cutToLimit(rest, LogicTest::kMaxCompareValueLength, "The compare value " + rest, warnings));
}
