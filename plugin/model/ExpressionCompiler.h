#pragma once
#include "plugin/model/MathParser.h"

#include <string>
#include <string_view>

// Turns the text of a CMathParser into its program. The text is split recursively: at the
// loosest operator outside brackets, else as a prefix operator, else as a function call; the
// operands are compiled first and the operation follows them (postfix order).
class ExpressionCompiler {
  public:
    explicit ExpressionCompiler(CMathParser& parser);

    // Compiles the parser's expression into its program; throws CParserException.
    void compile();

    // Position of the operator where a text splits into two operands, or -1 when none.
    static int findSplitOperator(std::string_view text);

  private:
    void parse(std::string_view input, int depth);
    bool parseNumber(std::string_view text);
    bool parseVariable(std::string_view text);
    bool parseUnary(std::string_view text, int split, int depth);
    bool parseBinary(std::string_view text, int split, int depth);
    bool parseCall(std::string_view text, int depth);

    std::string_view stripEnclosingBrackets(std::string_view text, std::string_view input) const;
    std::string_view readFunctionName(std::string_view text) const;
    // The registered function called by a text of the form NAME ( ... ), with the position of
    // its "(", or null when the text has no such form.
    const CMathParser::FunctionEntry* findCallForm(std::string_view text, std::size_t& open) const;
    void emitFunction(const CMathParser::FunctionEntry& entry, uint32_t argumentCount);

    [[noreturn]] void failEmpty(std::string_view input) const;
    [[noreturn]] void failSyntax(std::string_view input) const;
    [[noreturn]] void failTooDeep(std::string_view input) const;

    CMathParser& parser;
    ExpressionProgram& program;
    std::string numberText; // scratch for number conversion
};
