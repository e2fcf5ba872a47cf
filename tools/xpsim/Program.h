#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace xpsimtool {

// The whole xpsim program: answers the exit status (0 done, 1 failed run, 2 bad command line).
int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace xpsimtool
