/*
 * Hands the arguments after the program name, with standard output and error, to runProgram, and
 * its result becomes the exit status.
 */
#include "xpsim/Program.h"

#include <iostream>

int main(int argc, char** argv) {
    return xpsimtool::runProgram(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
