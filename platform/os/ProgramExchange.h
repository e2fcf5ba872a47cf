#pragma once
#include <string>
#include <vector>

// Running a short-lived helper program to its end, without a shell and within a time limit.
namespace os {

struct ProgramExchange {
    std::string input;       // written to the program's standard input, which then closes
    bool keepOutput = false; // its standard output into output; else it goes nowhere
    int timeoutMilliseconds = 1000;
    std::string output;
    int exitStatus = -1; // when it ended on its own
};

// Starts arguments[0] (looked up in PATH when it holds no "/") with its standard error going
// nowhere, feeds and reads it, and waits for its end; a program still running at the time limit is
// killed. The child is reaped on every road. True when it ended on its own (exitStatus says how);
// else false with the reason in error.
bool exchangeWithProgram(const std::vector<std::string>& arguments, ProgramExchange& exchange, std::string& error);

// True when a program of that name is an executable file in one of PATH's folders.
bool isProgramInPath(const std::string& name);

} // namespace os
