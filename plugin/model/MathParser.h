#pragma once
#include "plugin/model/ExpressionProgram.h"
#include "plugin/model/ParserException.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

// The expression language: double-precision infix expressions over named variables, with
// operators, three kinds of brackets and named functions; case-insensitive. Compiling turns
// the text into an ExpressionProgram once; evaluating runs that program, so a parser that is
// kept between evaluations never parses its text again. Every failure is a CParserException.
class CMathParser {
  public:
    static constexpr int kMaxNameLength = 255;
    // Operator and bracket nesting accepted by compile; deeper texts fail with a message, so a
    // hostile expression cannot exhaust the stack.
    static constexpr int kMaxDepth = 250;

    struct FunctionEntry {
        ParserFunction function;
        int argumentCount;             // 1, 2, 3, or -1 for one or more
        ExpressionProgram::Op builtin; // Call for functions added by addFunction
        bool conditional;              // IF: only the chosen branch is evaluated
    };

    CMathParser();
    virtual ~CMathParser();
    CMathParser(const CMathParser&) = delete;
    CMathParser& operator=(const CMathParser&) = delete;

    void addFunction(const std::string& name, int argumentCount, ParserFunction function);
    void setExpression(const std::string& text);
    // Defines the variable on first use; returns its cell, whose value later evaluations read.
    double* setVariable(const std::string& name, double value);
    void compile();
    double evaluate();

    const std::string& getExpression() const { return expression; }
    bool needsCompile() const { return compileNeeded; }
    const ExpressionProgram& getProgram() const { return program; }

    // Names are compared in ASCII upper case; bytes outside a-z are kept whatever the locale.
    static std::string upperCase(const std::string& text);
    // Checks a function or variable name (upper-cased); throws on failure.
    static void validateName(const std::string& upperName, const std::string& nameAsWritten);

  protected:
    virtual void addDefaultVariables();
    virtual void addDefaultFunctions();
    void addBuiltin(const char* name, int argumentCount, ParserFunction function,
                    ExpressionProgram::Op builtin);

  private:
    friend class ExpressionCompiler;

    std::string expression;
    bool compileNeeded = true;
    ExpressionProgram program;
    std::map<std::string, std::unique_ptr<double>, std::less<>> variables;
    std::map<std::string, FunctionEntry, std::less<>> functions;
};
