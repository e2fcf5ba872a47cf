/*
 * Sets up and runs the expression parser. The constructor registers the built-in functions, each
 * with a callable entry and its compiled instruction, and the variables X, Y and PI. All names are
 * stored upper-cased. Adding a function or changing the expression marks the program stale, and
 * evaluate compiles it then, only when needed, before running it. Each variable lives in its own
 * heap cell, whose address stays fixed while the parser lives.
 */
#include "plugin/model/MathParser.h"

#include "plugin/model/ExpressionCompiler.h"
#include "plugin/model/ExpressionFunctions.h"

#include <cmath>

namespace {

namespace m = expression_math;
using Op = ExpressionProgram::Op;

// The built-ins as callable entries. Compiled programs use the matching instructions instead;
// these serve whoever calls an entry directly.
double fnSqr(CMathParser*, const double* a, int) {
    return a[0] * a[0];
}
double fnSin(CMathParser*, const double* a, int) {
    return std::sin(a[0]);
}
double fnCos(CMathParser*, const double* a, int) {
    return std::cos(a[0]);
}
double fnAtan(CMathParser*, const double* a, int) {
    return std::atan(a[0]);
}
double fnSinh(CMathParser*, const double* a, int) {
    return m::hyperbolicSine(a[0]);
}
double fnCosh(CMathParser*, const double* a, int) {
    return m::hyperbolicCosine(a[0]);
}
double fnCotan(CMathParser*, const double* a, int) {
    return m::cotangent(a[0]);
}
double fnTan(CMathParser*, const double* a, int) {
    return std::tan(a[0]);
}
double fnExp(CMathParser*, const double* a, int) {
    return std::exp(a[0]);
}
double fnLn(CMathParser*, const double* a, int) {
    return std::log(a[0]);
}
double fnLog(CMathParser*, const double* a, int) {
    return std::log10(a[0]);
}
double fnSqrt(CMathParser*, const double* a, int) {
    return m::squareRoot(a[0]);
}
double fnAbs(CMathParser*, const double* a, int) {
    return std::fabs(a[0]);
}
double fnSign(CMathParser*, const double* a, int) {
    return m::sign(a[0]);
}
double fnTrunc(CMathParser*, const double* a, int) {
    return m::truncateToInt(a[0]);
}
double fnCeil(CMathParser*, const double* a, int) {
    return std::ceil(a[0]);
}
double fnFloor(CMathParser*, const double* a, int) {
    return std::floor(a[0]);
}
double fnRnd(CMathParser*, const double* a, int) {
    return m::randomInt(a[0]);
}
double fnRandom(CMathParser*, const double* a, int) {
    return m::randomReal(a[0]);
}
// The variadic entries get the argument count n; the fixed-count entries read only a[0] to a[2].
double fnMin(CMathParser*, const double* a, int n) {
    return m::minimum(a, n);
}
double fnMax(CMathParser*, const double* a, int n) {
    return m::maximum(a, n);
}
double fnMod(CMathParser*, const double* a, int) {
    return m::modulo(a[0], a[1]);
}
double fnIntPow(CMathParser*, const double* a, int) {
    // The exponent is floored. For example, INTPOW(2, 3.9) is 2^3 = 8.
    return std::pow(a[0], std::floor(a[1]));
}
double fnPow(CMathParser*, const double* a, int) {
    return std::pow(a[0], a[1]);
}
double fnLogN(CMathParser*, const double* a, int) {
    return m::logarithmToBase(a[0], a[1]);
}
double fnIf(CMathParser*, const double* a, int) {
    // Both branch values arrive already computed; the condition only picks one.
    return m::isTrue(a[0]) ? a[1] : a[2];
}
double fnSum(CMathParser*, const double* a, int n) {
    return m::sum(a, n);
}
double fnAvg(CMathParser*, const double* a, int n) {
    return m::average(a, n);
}

} // namespace

std::string CMathParser::upperCase(const std::string& text) {
    // Only ASCII a to z are raised, so names are case-insensitive only for ASCII letters.
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

CMathParser::CMathParser() {
    // The qualified calls run this class's own versions, not any override.
    CMathParser::addDefaultFunctions();
    CMathParser::addDefaultVariables();
}

CMathParser::~CMathParser() = default;

void CMathParser::addDefaultVariables() {
    setVariable("X", 0.0);
    setVariable("Y", 0.0);
    setVariable("PI", 3.14159265358979);
}

void CMathParser::addBuiltin(const char* name, int argumentCount, ParserFunction function, Op builtin) {
    // Unlike addFunction, no name check and no duplicate check: a later entry overwrites an
    // earlier one.
    functions[name] = FunctionEntry{function, argumentCount, builtin, false};
}

void CMathParser::addDefaultFunctions() {
    addBuiltin("SQR", 1, fnSqr, Op::Square);
    addBuiltin("SIN", 1, fnSin, Op::Sine);
    addBuiltin("COS", 1, fnCos, Op::Cosine);
    addBuiltin("ATAN", 1, fnAtan, Op::ArcTangent);
    addBuiltin("SINH", 1, fnSinh, Op::HyperbolicSine);
    addBuiltin("COSH", 1, fnCosh, Op::HyperbolicCosine);
    addBuiltin("COTAN", 1, fnCotan, Op::Cotangent);
    addBuiltin("TAN", 1, fnTan, Op::Tangent);
    addBuiltin("EXP", 1, fnExp, Op::Exponential);
    addBuiltin("LN", 1, fnLn, Op::NaturalLog);
    addBuiltin("LOG", 1, fnLog, Op::DecimalLog);
    addBuiltin("SQRT", 1, fnSqrt, Op::SquareRoot);
    addBuiltin("ABS", 1, fnAbs, Op::Absolute);
    addBuiltin("SIGN", 1, fnSign, Op::Sign);
    addBuiltin("TRUNC", 1, fnTrunc, Op::Truncate);
    addBuiltin("CEIL", 1, fnCeil, Op::Ceiling);
    addBuiltin("FLOOR", 1, fnFloor, Op::Floor);
    addBuiltin("RND", 1, fnRnd, Op::RandomInt);
    addBuiltin("RANDOM", 1, fnRandom, Op::RandomReal);
    addBuiltin("MIN", -1, fnMin, Op::Minimum);
    addBuiltin("MAX", -1, fnMax, Op::Maximum);
    addBuiltin("MOD", 2, fnMod, Op::Modulo);
    addBuiltin("INTPOW", 2, fnIntPow, Op::IntegerPower);
    addBuiltin("POW", 2, fnPow, Op::Power);
    addBuiltin("LOGN", 2, fnLogN, Op::LogarithmToBase);
    // IF compiles to the generic Call instruction. It is the only entry registered here with its
    // last field set to true.
    functions["IF"] = FunctionEntry{fnIf, 3, Op::Call, true};
    addBuiltin("SUM", -1, fnSum, Op::Sum);
    addBuiltin("AVG", -1, fnAvg, Op::Average);
}

void CMathParser::validateName(const std::string& upperName, const std::string& nameAsWritten) {
    // The length is checked on the upper-case form; the error shows the name as written.
    if (upperName.size() > static_cast<std::size_t>(kMaxNameLength))
        throw CParserException(nameAsWritten +
                                   " is too long. Maximum possible function or variable name length is " +
                                   std::to_string(kMaxNameLength) + ".",
                               nameAsWritten);
    for (std::size_t i = 0; i < upperName.size(); ++i) {
        const char c = upperName[i];
        const bool letter = (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        // The first character must be a letter or an underscore, and later ones may also be
        // digits. For example, "_X1" passes, while "1X" and "A-B" throw.
        if (!(letter || (i > 0 && digit)))
            throw CParserException(nameAsWritten + " is not a valid function or variable name.",
                                   nameAsWritten);
    }
}

void CMathParser::addFunction(const std::string& name, int argumentCount, ParserFunction function) {
    const std::string upper = upperCase(name);
    validateName(upper, name);
    // Built-ins count as duplicates, so "sin" collides with SIN.
    if (functions.count(upper))
        throw CParserException("Function " + name + " already exists.", name);
    functions[upper] = FunctionEntry{function, argumentCount, Op::Call, false};
    // The next evaluate recompiles, so the expression can use the new function.
    compileNeeded = true;
}

void CMathParser::setExpression(const std::string& text) {
    expression = text;
    compileNeeded = true;
}

double* CMathParser::setVariable(const std::string& name, double value) {
    std::string upper = upperCase(name);
    auto found = variables.find(upper);
    // An existing variable keeps its cell, so pointers returned earlier stay valid and see the new
    // value. Only new names are validated.
    if (found == variables.end()) {
        validateName(upper, name);
        found = variables.emplace(std::move(upper), std::make_unique<double>(value)).first;
    }
    *found->second = value;
    return found->second.get();
}

void CMathParser::compile() {
    try {
        ExpressionCompiler(*this).compile();
    } catch (...) {
        // The program is cleared and the exception passes on. compileNeeded stays true, so the
        // next evaluate tries to compile again.
        program.clear();
        throw;
    }
    compileNeeded = false;
}

double CMathParser::evaluate() {
    if (compileNeeded)
        compile();
    // The program runs with the variables' current values.
    return program.run(this);
}
