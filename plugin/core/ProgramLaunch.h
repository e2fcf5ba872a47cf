#pragma once
#include <string>
#include <vector>

// The run-program key action: the command line is split into arguments first, and the
// placeholders "{latitude}", "{longitude}" and "{nearest_icao}" are filled in inside those
// arguments, so no value ever reaches a shell.

// The arguments of a command line (its first 1999 characters), each placeholder's first
// occurrence replaced; "{nearest_icao}" stays when no airport is found.
std::vector<std::string> buildProgramArguments(const std::string& commandLine);

// Starts the program without waiting for it; a failure is logged.
void runProgram(const std::string& commandLine);
