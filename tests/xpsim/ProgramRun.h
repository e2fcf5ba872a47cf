#pragma once
// Runs the xpsim program on a scenario text, as a user would from the shell.
#include "tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ProgramRun {
    int status = -1; // the exit status, -1 when it did not exit
    std::string out;
    std::string err;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline ProgramRun runProgram(const std::string& arguments, const std::string& scenario) {
    // ctest runs tests side by side, and other clones may too: a folder of its own per run.
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test->name();
    std::replace(name.begin(), name.end(), '/', '_'); // a parameterized test's name has a slash
    const TemporaryFolder folder("tovenal-xpsim-program");
    const std::string base = folder.file(name);
    std::ofstream(base + ".scenario") << scenario;
    const std::string command = std::string(XPSIM_PROGRAM) + " " + arguments + " --scenario " + base +
                                ".scenario >" + base + ".out 2>" + base + ".err";
    ProgramRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(base + ".out");
    run.err = readFile(base + ".err");
    return run;
}

// The rest of every output line that starts with START, in order.
inline std::vector<std::string> linesStartingWith(const std::string& out, const std::string& start) {
    std::vector<std::string> found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(start, 0) == 0) {
            found.push_back(line.substr(start.size()));
        }
    }
    return found;
}

// The text after "NAME = " of every get of NAME, in order.
inline std::vector<std::string> readsOf(const std::string& out, const std::string& name) {
    return linesStartingWith(out, name + " = ");
}

// How many of the lines are exactly the wanted one.
inline int countOf(const std::vector<std::string>& lines, const std::string& wanted) {
    int count = 0;
    for (const std::string& line : lines) {
        count += line == wanted ? 1 : 0;
    }
    return count;
}
