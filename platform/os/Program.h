#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// Starting outside programs without a shell.
namespace os {

// Splits a command line into arguments at blanks and tabs; double quotes group blanks into one
// argument and are removed. Nothing else is special: no variables, globbing or escapes.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

// Starts arguments[0] (looked up in PATH when it holds no "/") with the arguments, in the current
// folder and environment, without a shell and without any of our file descriptors beyond 0-2.
// Returns the child's process id, or -1 with the reason in error. Does not wait for the child;
// children that have ended are reaped at the next start (or by reapFinishedPrograms).
pid_t startProgram(const std::vector<std::string>& arguments, std::string& error);

// Collects the exit status of every child started here that has ended; never blocks and never
// touches children that other code started.
void reapFinishedPrograms();

} // namespace os
