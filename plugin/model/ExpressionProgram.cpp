/*
 * Builds and runs the postfix program of one expression. The emit methods append instructions
 * through append, which adds each instruction's signed stack effect to the running depth and keeps
 * the highest depth reached. finish sizes the value stack to that peak, so it must come after the
 * last emit and before run. run walks the instructions with a pointer one past the top value. A
 * constant or variable right operand is folded into the following Add, Subtract, Multiply, Divide,
 * Less or Greater, unless a patched jump lands right after that push.
 */
#include "plugin/model/ExpressionProgram.h"

#include "plugin/model/ExpressionFunctions.h"

#include <cmath>
#include <stdexcept>

namespace {

using Op = ExpressionProgram::Op;

// Operations that pop two values and push one, so emit gives them a stack effect of -1. Every
// other operation passed to emit replaces the top value and gets 0.
bool isBinary(Op op) {
    switch (op) {
    case Op::Or:
    case Op::And:
    case Op::Equal:
    case Op::NotEqual:
    case Op::Less:
    case Op::Greater:
    case Op::LessEqual:
    case Op::GreaterEqual:
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide:
    case Op::Modulo:
    case Op::Power:
    case Op::IntegerPower:
    case Op::LogarithmToBase:
        return true;
    default:
        return false;
    }
}

// The fused form of a binary operation for a right operand pushed by `push`, or the
// operation itself when there is none.
Op fusedOperation(Op op, Op push) {
    // Only a Constant or Variable push can be folded, and only into the six operations listed
    // below. Returning op unchanged tells fuseRightOperand not to fold. Example: x*2 emits
    // Variable x, Constant 2, Multiply, and folding leaves Variable x, MultiplyConstant 2.
    const bool constant = push == Op::Constant;
    if (!constant && push != Op::Variable)
        return op;
    switch (op) {
    case Op::Add:
        return constant ? Op::AddConstant : Op::AddVariable;
    case Op::Subtract:
        return constant ? Op::SubtractConstant : Op::SubtractVariable;
    case Op::Multiply:
        return constant ? Op::MultiplyConstant : Op::MultiplyVariable;
    case Op::Divide:
        return constant ? Op::DivideConstant : Op::DivideVariable;
    case Op::Less:
        return constant ? Op::LessConstant : Op::LessVariable;
    case Op::Greater:
        return constant ? Op::GreaterConstant : Op::GreaterVariable;
    default:
        return op;
    }
}

} // namespace

// jumpTarget goes back to the largest size_t, which no code size can equal. A target left over
// from the last program could otherwise block a fold in the new one.
void ExpressionProgram::clear() {
    code.clear();
    stack.clear();
    depth = 0;
    maxDepth = 0;
    jumpTarget = static_cast<std::size_t>(-1);
}

// The effect is added as a signed value, so pops lower the depth. maxDepth counts a push even if
// it is folded later, so finish may reserve one slot more than run uses.
void ExpressionProgram::append(const Instruction& instruction, int stackEffect) {
    code.push_back(instruction);
    depth = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(depth) + stackEffect);
    if (depth > maxDepth)
        maxDepth = depth;
}

void ExpressionProgram::pushConstant(double value) {
    Instruction instruction{Op::Constant, 0, {}};
    instruction.constant = value;
    append(instruction, 1);
}

void ExpressionProgram::pushVariable(const double* cell) {
    Instruction instruction{Op::Variable, 0, {}};
    instruction.cell = cell;
    append(instruction, 1);
}

// Replaces the push of a constant or variable right operand and the operation by one
// instruction, unless a jump lands right after the push (the operand ends a branch).
bool ExpressionProgram::fuseRightOperand(Op op) {
    // When the last patched jump lands on the next position, the value on top comes from either
    // branch of a conditional. Folding would make the jumping path skip the operation.
    if (code.empty() || jumpTarget == code.size())
        return false;
    Instruction& last = code.back();
    const Op fused = fusedOperation(op, last.op);
    if (fused == op)
        return false;
    // Only the opcode changes, so the push's constant or cell stays in the union as the fused
    // right operand.
    last.op = fused;
    // This undoes the +1 counted for the folded push, because the fused instruction leaves the
    // depth as it was before that push.
    depth -= 1;
    return true;
}

void ExpressionProgram::emit(Op op) {
    // A successful fold has already done the operation's work, so nothing more is appended.
    if (fuseRightOperand(op))
        return;
    Instruction instruction{op, 0, {}};
    instruction.constant = 0.0;
    // Unary operators and fixed-arity built-ins only replace the top value.
    append(instruction, isBinary(op) ? -1 : 0);
}

// Pops argumentCount values and pushes one result. Example: MAX(a,b,c) has effect 1-3 = -2.
void ExpressionProgram::emitVariadic(Op op, uint32_t argumentCount) {
    Instruction instruction{op, argumentCount, {}};
    instruction.constant = 0.0;
    append(instruction, 1 - static_cast<int>(argumentCount));
}

void ExpressionProgram::emitCall(ParserFunction function, uint32_t argumentCount) {
    Instruction instruction{Op::Call, argumentCount, {}};
    instruction.function = function;
    append(instruction, 1 - static_cast<int>(argumentCount));
}

// The target stays 0 until patchJump fills it in. JumpIfZero pops its condition, and Jump leaves
// the stack alone.
std::size_t ExpressionProgram::emitJump(Op op) {
    Instruction instruction{op, 0, {}};
    instruction.constant = 0.0;
    append(instruction, op == Op::JumpIfZero ? -1 : 0);
    return code.size() - 1;
}

// The target is the position the next instruction will take. Recording it lets fuseRightOperand
// refuse to fold into that instruction. Only the latest target is kept.
void ExpressionProgram::patchJump(std::size_t position) {
    code[position].operand = static_cast<uint32_t>(code.size());
    jumpTarget = code.size();
}

bool ExpressionProgram::drawsRandomNumbers() const {
    for (const Instruction& instruction : code) {
        if (instruction.op == Op::RandomInt || instruction.op == Op::RandomReal)
            return true;
    }
    return false;
}

// The stack is allocated once here, and each run reuses it instead of allocating.
void ExpressionProgram::finish() {
    stack.assign(maxDepth, 0.0);
}

double ExpressionProgram::run(CMathParser* parser) const {
    namespace m = expression_math;
    if (code.empty())
        throw CParserException("Expression is empty.");
    // top[-1] is the top value, and a push writes *top and then advances.
    double* top = stack.data(); // one past the topmost value
    const Instruction* const begin = code.data();
    const Instruction* const end = begin + code.size();
    for (const Instruction* ip = begin; ip != end; ++ip) {
        switch (ip->op) {
        case Op::Constant:
            *top++ = ip->constant;
            break;
        case Op::Variable:
            *top++ = *ip->cell;
            break;
        case Op::Negate:
            top[-1] = -top[-1];
            break;
        case Op::Not:
            // Gives 1 only for exactly zero, so NaN gives 0, in line with isTrue counting NaN as
            // true.
            top[-1] = m::truthOf(top[-1] == 0.0);
            break;
        case Op::Or:
            // After the decrement, top[0] is the right operand and top[-1] the left, and the
            // result overwrites the left. Example: [7, 2] for 7-2 leaves [5].
            --top;
            // Both operands were already computed, so Or and And do not short-circuit.
            top[-1] = m::truthOf(m::isTrue(top[-1]) || m::isTrue(top[0]));
            break;
        case Op::And:
            --top;
            top[-1] = m::truthOf(m::isTrue(top[-1]) && m::isTrue(top[0]));
            break;
        case Op::Equal:
            --top;
            top[-1] = m::truthOf(top[-1] == top[0]);
            break;
        case Op::NotEqual:
            --top;
            top[-1] = m::truthOf(top[-1] != top[0]);
            break;
        case Op::Less:
            --top;
            top[-1] = m::truthOf(top[-1] < top[0]);
            break;
        case Op::Greater:
            --top;
            top[-1] = m::truthOf(top[-1] > top[0]);
            break;
        case Op::LessEqual:
            --top;
            top[-1] = m::truthOf(top[-1] <= top[0]);
            break;
        case Op::GreaterEqual:
            --top;
            top[-1] = m::truthOf(top[-1] >= top[0]);
            break;
        case Op::Add:
            --top;
            top[-1] += top[0];
            break;
        case Op::Subtract:
            --top;
            top[-1] -= top[0];
            break;
        case Op::Multiply:
            --top;
            top[-1] *= top[0];
            break;
        case Op::Divide:
            --top;
            top[-1] = m::divide(top[-1], top[0]);
            break;
        case Op::Modulo:
            --top;
            // Example: 7.9 mod 2.5 floors to 7 and 2, giving 1. -7 mod 2 gives -1, with the sign
            // of the dividend.
            top[-1] = m::modulo(top[-1], top[0]);
            break;
        case Op::Power:
            --top;
            top[-1] = std::pow(top[-1], top[0]);
            break;
        case Op::Square:
            top[-1] *= top[-1];
            break;
        case Op::Sine:
            top[-1] = std::sin(top[-1]);
            break;
        case Op::Cosine:
            top[-1] = std::cos(top[-1]);
            break;
        case Op::ArcTangent:
            top[-1] = std::atan(top[-1]);
            break;
        case Op::HyperbolicSine:
            top[-1] = m::hyperbolicSine(top[-1]);
            break;
        case Op::HyperbolicCosine:
            top[-1] = m::hyperbolicCosine(top[-1]);
            break;
        case Op::Cotangent:
            top[-1] = m::cotangent(top[-1]);
            break;
        case Op::Tangent:
            top[-1] = std::tan(top[-1]);
            break;
        case Op::Exponential:
            top[-1] = std::exp(top[-1]);
            break;
        case Op::NaturalLog:
            top[-1] = std::log(top[-1]);
            break;
        case Op::DecimalLog:
            top[-1] = std::log10(top[-1]);
            break;
        case Op::SquareRoot:
            top[-1] = m::squareRoot(top[-1]);
            break;
        case Op::Absolute:
            top[-1] = std::fabs(top[-1]);
            break;
        case Op::Sign:
            top[-1] = m::sign(top[-1]);
            break;
        case Op::Truncate:
            // The value is saturated to the int range, not only truncated.
            top[-1] = m::truncateToInt(top[-1]);
            break;
        case Op::Ceiling:
            top[-1] = std::ceil(top[-1]);
            break;
        case Op::Floor:
            top[-1] = std::floor(top[-1]);
            break;
        case Op::RandomInt:
            top[-1] = m::randomInt(top[-1]);
            break;
        case Op::RandomReal:
            top[-1] = m::randomReal(top[-1]);
            break;
        case Op::IntegerPower:
            --top;
            // The exponent is floored first. Example: 2 ^ 3.7 is computed as 2^3 = 8.
            top[-1] = std::pow(top[-1], std::floor(top[0]));
            break;
        case Op::LogarithmToBase:
            --top;
            // Computes ln(a)/ln(b), so base 1 gives ln 1 = 0 and fails as division by zero.
            top[-1] = m::logarithmToBase(top[-1], top[0]);
            break;
        case Op::Minimum:
        case Op::Maximum:
        case Op::Sum:
        case Op::Average: {
            // The operand holds the argument count. The arguments are the top count values, with
            // the first argument deepest. Example: SUM(1,2,3) on [.., 1, 2, 3] points arguments at
            // the 1.
            const int count = static_cast<int>(ip->operand);
            double* arguments = top - count;
            double value = 0.0;
            if (ip->op == Op::Minimum)
                value = m::minimum(arguments, count);
            else if (ip->op == Op::Maximum)
                value = m::maximum(arguments, count);
            else if (ip->op == Op::Sum)
                value = m::sum(arguments, count);
            else
                value = m::average(arguments, count);
            // Drops the arguments and pushes the result where the first argument was. In the
            // example this leaves [.., 6].
            top = arguments;
            *top++ = value;
            break;
        }
        case Op::Call: {
            const int count = static_cast<int>(ip->operand);
            double* arguments = top - count;
            // The function reads its arguments in place on the value stack, in call order.
            const double value = ip->function(parser, arguments, count);
            top = arguments;
            *top++ = value;
            break;
        }
        case Op::JumpIfZero:
            --top;
            // NaN is not equal to zero, so a NaN condition takes the branch that does not jump.
            if (*top == 0.0)
                ip = begin + ip->operand - 1;
            break;
        case Op::Jump:
            ip = begin + ip->operand - 1;
            break;
        case Op::AddConstant:
            // The fused forms pop nothing, because the right operand comes from the instruction
            // itself.
            top[-1] += ip->constant;
            break;
        case Op::AddVariable:
            top[-1] += *ip->cell;
            break;
        case Op::SubtractConstant:
            top[-1] -= ip->constant;
            break;
        case Op::SubtractVariable:
            top[-1] -= *ip->cell;
            break;
        case Op::MultiplyConstant:
            top[-1] *= ip->constant;
            break;
        case Op::MultiplyVariable:
            top[-1] *= *ip->cell;
            break;
        case Op::DivideConstant:
            // The constant divisor is still checked at each run, so dividing by a literal 0 fails
            // only when the program runs.
            top[-1] = m::divide(top[-1], ip->constant);
            break;
        case Op::DivideVariable:
            top[-1] = m::divide(top[-1], *ip->cell);
            break;
        case Op::LessConstant:
            top[-1] = m::truthOf(top[-1] < ip->constant);
            break;
        case Op::LessVariable:
            top[-1] = m::truthOf(top[-1] < *ip->cell);
            break;
        case Op::GreaterConstant:
            top[-1] = m::truthOf(top[-1] > ip->constant);
            break;
        case Op::GreaterVariable:
            top[-1] = m::truthOf(top[-1] > *ip->cell);
            break;
        }
    }
    // The value left on top of the stack is the result.
    return top[-1];
}
