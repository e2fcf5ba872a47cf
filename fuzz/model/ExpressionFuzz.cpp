// Expressions come from configuration files: any text must compile or fail with a parser
// error, and evaluate without crashing.
#include "plugin/model/MathParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMathParser parser;
    parser.setVariable("X", 1.5);
    parser.setVariable("Y", -2.0);
    try {
        parser.setExpression(std::string(reinterpret_cast<const char*>(data), size));
        parser.compile();
        parser.evaluate();
    } catch (const CParserException&) {
    }
    return 0;
}
