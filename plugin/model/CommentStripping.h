#pragma once
#include <string>

// The text of an expression as it is evaluated: every "//" starts a comment that runs to the
// end of its line; the comment, its two slashes and the newline that ends it are dropped, so the
// lines around a comment join. On a failed allocation it logs "Unable to allocate memory for
// formula" and gives the empty text.
std::string stripExpressionComments(const std::string& expression);
