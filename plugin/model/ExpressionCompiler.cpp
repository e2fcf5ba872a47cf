/*
 * Turns an expression text into the stack program of a CMathParser. compile upper-cases the text,
 * makes square and curly brackets round, checks that brackets match and are not nested too deeply,
 * then parses the whole text. parse trims a fragment, peels enclosing brackets and then tries, in
 * order, a number, a known variable, a unary operator or one-argument call, a binary operator or
 * two-argument call, and a general call. Each step emits its operands before its own operation, so
 * the program comes out in postfix order. Every failure throws CParserException with a message and
 * the fragment that failed.
 */
#include "plugin/model/ExpressionCompiler.h"

#include "plugin/base/NumericCast.h"

#include <vector>

namespace {

using Op = ExpressionProgram::Op;

// Bytes whose value as a signed char is 32 or less: control characters, the blank and
// every byte from 128 up.
bool isTrimmed(char c) {
    return static_cast<signed char>(c) <= 32;
}

std::string_view trimText(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isTrimmed(text[first]))
        ++first;
    while (last > first && isTrimmed(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Removes only blanks and is used when peeling brackets; trimText handles the other trimmed bytes
// afterwards.
std::string_view trimBlanks(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && text[first] == ' ')
        ++first;
    while (last > first && text[last - 1] == ' ')
        --last;
    return text.substr(first, last - first);
}

// True when the depth never drops below zero and ends at zero, so "a)+(b" is false.
bool isBalanced(std::string_view text) {
    int depth = 0;
    for (char c : text) {
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            return false;
    }
    return depth == 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// Only upper-case letters count, since compile upper-cases the text before any name is read.
bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || c == '_';
}
bool isNameChar(char c) {
    return isNameStart(c) || isDigit(c);
}

// A lower number binds more loosely and is split first; 0 means the character is not an operator.
// In "1+2*3" the "+" (7) beats the "*" (9).
int priorityOf(char c) {
    switch (c) {
    case '|':
        return 1;
    case '&':
        return 2;
    case '!':
        return 3;
    case '=':
        return 4;
    case '<':
    case '>':
        return 5;
    case '+':
    case '-':
        return 7;
    case '*':
    case '/':
    case '%':
        return 9;
    case '^':
        return 12;
    default:
        return 0;
    }
}

// Counter value after an "E" that follows a digit: 1 when the E is an exponent (so a sign
// after it never splits), 0 when it is part of a name.
int runAfterExponentCandidate(std::string_view text, std::size_t position) {
    // Walks back over digits and dots from the E. "1E-5" starts with a digit, giving 1. In "X1E-5"
    // the walk reaches the letter X, giving 0, so the "-" may split there.
    std::size_t j = position - 1;
    while (true) {
        const char c = text[j];
        if (!isDigit(c) && c != '.')
            return (isLetter(c) || c == '_') ? 0 : 1;
        if (j == 0)
            return isDigit(text[0]) ? 1 : 0;
        --j;
    }
}

Op binaryOperator(char c) {
    switch (c) {
    case '|':
        return Op::Or;
    case '&':
        return Op::And;
    case '=':
        return Op::Equal;
    case '<':
        return Op::Less;
    case '>':
        return Op::Greater;
    case '+':
        return Op::Add;
    case '-':
        return Op::Subtract;
    case '*':
        return Op::Multiply;
    case '/':
        return Op::Divide;
    case '%':
        return Op::Modulo;
    default:
        // Reached for "^"; parseBinary refuses "!" before calling here.
        return Op::Power;
    }
}

// Positions of the commas that separate the arguments of a call: those at bracket depth 1,
// counted from the call's "(", that stand before the last two characters of the text.
std::vector<std::size_t> argumentCommas(std::string_view text, std::size_t open, bool firstOnly) {
    std::vector<std::size_t> commas;
    int depth = 1;
    // Stops two characters short of the end; the call's closing ")" is the last character.
    for (std::size_t i = open + 1; i + 2 < text.size(); ++i) {
        const char c = text[i];
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == ',' && depth == 1) {
            commas.push_back(i);
            if (firstOnly)
                break;
        }
    }
    return commas;
}

} // namespace

ExpressionCompiler::ExpressionCompiler(CMathParser& parser) : parser(parser), program(parser.program) {}

void ExpressionCompiler::compile() {
    const std::string& expression = parser.expression;
    program.clear();
    if (expression.empty())
        throw CParserException("Expression is empty.", "");
    // Names are matched against this upper-cased copy, while messages still quote the expression
    // as written.
    std::string text = CMathParser::upperCase(expression);
    // From here on all three bracket kinds count alike, so "[A)" balances.
    for (char& c : text) {
        if (c == '[' || c == '{')
            c = '(';
        else if (c == ']' || c == '}')
            c = ')';
    }
    int depth = 0;
    int deepest = 0;
    // A ")" with no opener stops the scan with the depth below zero, which the check below
    // reports. deepest is the greatest nesting, 2 for "((1))".
    for (char c : text) {
        if (c == '(')
            deepest = std::max(deepest, ++depth);
        else if (c == ')' && --depth < 0)
            break;
    }
    if (depth != 0)
        throw CParserException("Brackets do not match in expression " + expression, text);
    // Checked once here so that deep bracket nesting fails before any recursion; parse also checks
    // its own depth.
    if (deepest > CMathParser::kMaxDepth)
        failTooDeep(text);
    parse(text, 1);
    program.finish();
}

int ExpressionCompiler::findSplitOperator(std::string_view text) {
    int depth = 0;
    int run = 0; // operator characters in a row
    // One above the highest priority (12), so any operator qualifies.
    int bestPriority = 13;
    int bestPosition = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Three operator characters in a row mean no split at all: "1+-+2" gives -1.
        if (run >= 3)
            return -1;
        const char c = text[i];
        if (c == '(' || c == ')') {
            depth += (c == '(') ? 1 : -1;
            run = 0;
        } else if (c == ' ') {
            continue;
        } else if (const int priority = priorityOf(c)) {
            // Only the first character of a run at bracket depth 0 is a candidate, so in "2*-3"
            // the "-" is not one. Because "<=" lets a later operator of equal priority win,
            // "8-2-1" splits at the second "-" and groups as (8-2)-1.
            if (depth == 0 && run == 0 && priority <= bestPriority) {
                bestPriority = priority;
                bestPosition = static_cast<int>(i);
            }
            // "<=", ">=" and "<>" count as one operator character.
            const char runStart = run > 0 ? text[i - static_cast<std::size_t>(run)] : '\0';
            const bool pairs =
                (c == '=' && (runStart == '<' || runStart == '>')) || (c == '>' && runStart == '<');
            if (!pairs)
                ++run;
        } else if (c == 'E' && i > 0 && isDigit(text[i - 1])) {
            // In "1E-5*2" this keeps the "-" out of the race, so the "*" is chosen rather than a
            // split of "1E" from "5*2".
            run = runAfterExponentCandidate(text, i);
        } else {
            run = 0;
        }
    }
    return bestPosition;
}

void ExpressionCompiler::parse(std::string_view input, int depth) {
    if (depth > CMathParser::kMaxDepth)
        failTooDeep(input);
    // Trimming comes before the empty check, so a fragment of only blanks or control bytes counts
    // as empty.
    std::string_view text = trimText(input);
    if (text.empty())
        failEmpty(input);
    text = stripEnclosingBrackets(text, input);
    // Numbers are tried first, so "1E-5" is taken whole before any operator search.
    if (parseNumber(text) || parseVariable(text))
        return;
    const int split = findSplitOperator(text);
    // A split of 0 is a leading operator. A split of -1 means no operator at the top level, which
    // leaves one-argument calls such as "ABS(X)".
    if (split < 1 && parseUnary(text, split, depth))
        return;
    if (parseBinary(text, split, depth))
        return;
    if (parseCall(text, depth))
        return;
    failSyntax(input);
}

std::string_view ExpressionCompiler::stripEnclosingBrackets(std::string_view text,
                                                            std::string_view input) const {
    std::string_view work = text;
    std::string_view current = text;
    bool stripped = false;
    // Peels while the text starts with "(" and ends with ")", keeping a peel only when the inside
    // is balanced. "((1))" gives "1", "(a)+(b)" stays whole, and "( )" leaves nothing and throws.
    while (current.size() > 2 && current.front() == '(' && current.back() == ')') {
        current = trimBlanks(current.substr(1, current.size() - 2));
        if (isBalanced(current)) {
            work = current;
            stripped = true;
        }
    }
    if (!stripped)
        return work;
    work = trimText(work);
    if (work.empty())
        failEmpty(input);
    return work;
}

bool ExpressionCompiler::parseNumber(std::string_view text) {
    // The copy gives leadingDecimal a terminated string; the value is accepted only when the
    // characters read cover the whole text.
    numberText.assign(text);
    const char* begin = numberText.c_str();
    const char* end = nullptr;
    const double value = leadingDecimal(begin, &end);
    if (end == begin || end != begin + numberText.size())
        return false;
    program.pushConstant(value);
    return true;
}

bool ExpressionCompiler::parseVariable(std::string_view text) {
    const auto found = parser.variables.find(text);
    if (found == parser.variables.end())
        return false;
    program.pushVariable(found->second.get());
    return true;
}

bool ExpressionCompiler::parseUnary(std::string_view text, int split, int depth) {
    if (split == 0) {
        // A leading "!", "+" or "-" applies to everything after it, and "+" emits nothing. Since
        // ties go right, "-A+B" splits at "+" first and reaches here only as "-A".
        const std::string_view operand = text.substr(1);
        if (operand.empty())
            return false;
        const char c = text[0];
        if (c != '!' && c != '+' && c != '-')
            return false;
        parse(operand, depth + 1);
        if (c == '!')
            program.emit(Op::Not);
        else if (c == '-')
            program.emit(Op::Negate);
        return true;
    }
    std::size_t open = 0;
    const CMathParser::FunctionEntry* entry = findCallForm(text, open);
    // "F()" fails the open + 2 check, and so does any function that does not take one argument;
    // parseCall handles those.
    if (!entry || open + 2 >= text.size() || entry->argumentCount != 1)
        return false;
    parse(text.substr(open + 1, text.size() - open - 2), depth + 1);
    emitFunction(*entry, 1);
    return true;
}

bool ExpressionCompiler::parseBinary(std::string_view text, int split, int depth) {
    if (split >= 1) {
        const std::size_t p = static_cast<std::size_t>(split);
        // A trailing operator, or a "!" after an operand, cannot split.
        if (p + 1 >= text.size() || text[p] == '!')
            return false;
        Op op = binaryOperator(text[p]);
        std::size_t rightStart = p + 1;
        const char next = text[p + 1];
        // "<>", "<=" and ">=" were found at their first character and take two characters from the
        // text.
        if (text[p] == '<' && next == '>')
            op = Op::NotEqual, rightStart = p + 2;
        else if (text[p] == '<' && next == '=')
            op = Op::LessEqual, rightStart = p + 2;
        else if (text[p] == '>' && next == '=')
            op = Op::GreaterEqual, rightStart = p + 2;
        const std::string_view left = text.substr(0, p);
        const std::string_view right = text.substr(rightStart);
        if (left.empty() || right.empty())
            return false;
        // Left before right, then the operator: postfix order.
        parse(left, depth + 1);
        parse(right, depth + 1);
        program.emit(op);
        return true;
    }
    std::size_t open = 0;
    const CMathParser::FunctionEntry* entry = findCallForm(text, open);
    // Two-argument calls split at the first top-level comma, and the second argument ends before
    // the closing ")".
    if (!entry || open + 1 >= text.size() || entry->argumentCount != 2)
        return false;
    const std::vector<std::size_t> commas = argumentCommas(text, open, true);
    if (commas.empty())
        return false;
    const std::size_t comma = commas.front();
    parse(text.substr(open + 1, comma - open - 1), depth + 1);
    parse(text.substr(comma + 1, text.size() - comma - 2), depth + 1);
    emitFunction(*entry, 2);
    return true;
}

bool ExpressionCompiler::parseCall(std::string_view text, int depth) {
    std::size_t open = 0;
    const CMathParser::FunctionEntry* entry = findCallForm(text, open);
    if (!entry)
        return false;
    // Splits at every top-level comma; "F()" gives one empty argument, which fails when parsed.
    std::vector<std::string_view> arguments;
    std::size_t start = open + 1;
    for (std::size_t comma : argumentCommas(text, open, false)) {
        arguments.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    arguments.push_back(text.substr(start, text.size() - 1 - start));
    const int count = static_cast<int>(arguments.size());
    if (entry->argumentCount != -1 && count != entry->argumentCount) {
        const std::string name(readFunctionName(text));
        throw CParserException("Function " + name + " does not take " + std::to_string(count) +
                                   " parameters. " + name + " takes " + std::to_string(entry->argumentCount) +
                                   " parameters.",
                               std::string(text));
    }
    try {
        // A conditional call compiles to jumps: the condition, a jump past the first branch when
        // it is zero, the first branch, a jump past the second, then the second. Only one branch
        // runs, so the second starts from the stack depth the first began with.
        if (entry->conditional) {
            parse(arguments[0], depth + 1);
            const std::size_t toElse = program.emitJump(Op::JumpIfZero);
            const std::size_t branchDepth = program.currentDepth();
            parse(arguments[1], depth + 1);
            const std::size_t toEnd = program.emitJump(Op::Jump);
            program.patchJump(toElse);
            program.setCurrentDepth(branchDepth);
            parse(arguments[2], depth + 1);
            program.patchJump(toEnd);
            // Nothing is emitted for the call itself; the jumps take its place.
            return true;
        }
        for (std::string_view argument : arguments)
            parse(argument, depth + 1);
    } catch (const CParserException&) {
        throw;
    } catch (const std::exception&) {
        failSyntax(text);
    }
    emitFunction(*entry, static_cast<uint32_t>(count));
    return true;
}

std::string_view ExpressionCompiler::readFunctionName(std::string_view text) const {
    std::size_t length = 0;
    // The name is empty when the text does not start with "_" or an upper-case letter.
    if (!text.empty() && isNameStart(text[0])) {
        length = 1;
        while (length < text.size() && isNameChar(text[length]))
            ++length;
    }
    // Thrown even when only probing for a call form, so any text ending in ")" that starts with an
    // overlong name fails here.
    if (length > static_cast<std::size_t>(CMathParser::kMaxNameLength))
        throw CParserException("Function name in " + std::string(text) +
                                   " is too long. Maximum possible name length is " +
                                   std::to_string(CMathParser::kMaxNameLength) + ".",
                               std::string(text));
    return text.substr(0, length);
}

const CMathParser::FunctionEntry* ExpressionCompiler::findCallForm(std::string_view text,
                                                                   std::size_t& open) const {
    if (text.empty() || text.back() != ')')
        return nullptr;
    const std::string_view name = readFunctionName(text);
    open = name.size();
    // Blanks may stand between a name and its "(", as in "MAX (A,B)"; open ends at that "(".
    while (open < text.size() && text[open] == ' ')
        ++open;
    if (open >= text.size() || text[open] != '(')
        return nullptr;
    const auto found = parser.functions.find(name);
    return found == parser.functions.end() ? nullptr : &found->second;
}

void ExpressionCompiler::emitFunction(const CMathParser::FunctionEntry& entry, uint32_t argumentCount) {
    // Op::Call calls entry.function with the argument count, and the four variadic builtins also
    // take their count. Every other builtin is a single operation.
    switch (entry.builtin) {
    case Op::Call:
        program.emitCall(entry.function, argumentCount);
        break;
    case Op::Minimum:
    case Op::Maximum:
    case Op::Sum:
    case Op::Average:
        program.emitVariadic(entry.builtin, argumentCount);
        break;
    default:
        program.emit(entry.builtin);
        break;
    }
}

void ExpressionCompiler::failEmpty(std::string_view input) const {
    // Quotes the whole expression as written, not the upper-cased copy.
    throw CParserException("Syntax error in expression " + parser.expression, std::string(input));
}

void ExpressionCompiler::failSyntax(std::string_view input) const {
    throw CParserException("Syntax error in <" + std::string(input) + "> in expression <" +
                               parser.expression + ">",
                           std::string(input));
}

void ExpressionCompiler::failTooDeep(std::string_view input) const {
    throw CParserException("Expression is nested too deeply. Maximum depth is " +
                               std::to_string(CMathParser::kMaxDepth) + ".",
                           std::string(input));
}
