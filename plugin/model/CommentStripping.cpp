/*
 * Removes "//" line comments from an expression text in one pass, reserving room up front and
 * turning a failed allocation into a logged message and an empty result.
 */
#include "plugin/model/CommentStripping.h"

#include "plugin/base/Logging.h"

#include <new>

std::string stripExpressionComments(const std::string& expression) {
    if (expression.empty())
        return std::string();
    try {
        std::string prepared;
        prepared.reserve(expression.size() + 100);
        bool inComment = false;
        for (std::size_t i = 0; i < expression.size(); ++i) {
            const char c = expression[i];
            // The newline that ends a comment is skipped too: "a//x\nb" gives "ab", while a lone
            // "/" stays.
            if (inComment) {
                inComment = c != '\n';
            } else if (c == '/' && i + 1 < expression.size() && expression[i + 1] == '/') {
                inComment = true;
                ++i;
            } else {
                prepared += c;
            }
        }
        return prepared;
    } catch (const std::bad_alloc&) {
        logMessage("Unable to allocate memory for formula");
        return std::string();
    }
}
