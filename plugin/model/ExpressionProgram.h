#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CMathParser;

// A function callable from expressions: (parser, argument values, argument count) -> value.
// It reports failure by throwing CParserException.
using ParserFunction = double (*)(CMathParser* parser, const double* arguments, int count);

// The compiled form of one expression: a flat postfix program run on a value stack whose size
// is known at compile time, so running it allocates nothing. Variables are read through
// pointers to the parser's cells, so new values are seen without recompiling.
class ExpressionProgram {
  public:
    enum class Op : uint8_t {
        Constant,
        Variable,
        Negate,
        Not,
        Or,
        And,
        Equal,
        NotEqual,
        Less,
        Greater,
        LessEqual,
        GreaterEqual,
        Add,
        Subtract,
        Multiply,
        Divide,
        Modulo,
        Power,
        Square,
        Sine,
        Cosine,
        ArcTangent,
        HyperbolicSine,
        HyperbolicCosine,
        Cotangent,
        Tangent,
        Exponential,
        NaturalLog,
        DecimalLog,
        SquareRoot,
        Absolute,
        Sign,
        Truncate,
        Ceiling,
        Floor,
        RandomInt,
        RandomReal,
        IntegerPower,
        LogarithmToBase,
        Minimum,
        Maximum,
        Sum,
        Average,
        Call,
        JumpIfZero,
        Jump,
        // A binary operation whose right operand is a constant or a variable, fused with the
        // instruction that would have pushed it.
        AddConstant,
        AddVariable,
        SubtractConstant,
        SubtractVariable,
        MultiplyConstant,
        MultiplyVariable,
        DivideConstant,
        DivideVariable,
        LessConstant,
        LessVariable,
        GreaterConstant,
        GreaterVariable,
    };

    struct Instruction {
        Op op;
        uint32_t operand; // argument count of Minimum..Call, target of the jumps
        union {
            double constant;
            const double* cell;
            ParserFunction function;
        };
    };

    void clear();
    bool empty() const { return code.empty(); }
    std::size_t size() const { return code.size(); }
    std::size_t stackDepth() const { return stack.size(); }
    // RND or RANDOM: two runs on the same values may differ.
    bool drawsRandomNumbers() const;

    // Emitting; the stack depth is tracked as instructions are added.
    void pushConstant(double value);
    void pushVariable(const double* cell);
    void emit(Op op);                                 // operators and fixed-arity built-ins
    void emitVariadic(Op op, uint32_t argumentCount); // Minimum, Maximum, Sum, Average
    void emitCall(ParserFunction function, uint32_t argumentCount);
    std::size_t emitJump(Op op); // returns the jump's position, for patchJump
    void patchJump(std::size_t position);
    std::size_t currentDepth() const { return depth; }
    void setCurrentDepth(std::size_t value) { depth = value; }
    void finish();

    // Runs the program; the parser is handed to called functions.
    double run(CMathParser* parser) const;

  private:
    void append(const Instruction& instruction, int stackEffect);
    bool fuseRightOperand(Op op);

    std::vector<Instruction> code;
    mutable std::vector<double> stack;
    std::size_t depth = 0;
    std::size_t maxDepth = 0;
    std::size_t jumpTarget = static_cast<std::size_t>(-1); // the latest position a jump lands on
};
