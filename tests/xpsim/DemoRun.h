#pragma once
// What the demo of ./tovenal run shows. ctest plays it once for every test that reads it (the test
// DemoRun, its folder named by TOVENAL_DEMO_RUN); a test started on its own plays it itself, in a
// folder of its own that goes with it.
#include "tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

class DemoRun {
  public:
    DemoRun() {
        if (const char* shared = std::getenv("TOVENAL_DEMO_RUN")) {
            folder = shared;
        } else {
            ownFolder = std::make_unique<TemporaryFolder>("tovenal-demo-run");
            folder = ownFolder->path();
            const std::string command = "cd '" + folder + "' && { " + XPSIM_PROGRAM + " --plugin " +
                                        TOVENAL_XPL + " --aircraft Aircraft/Demo/Demo.acf --scenario " +
                                        DEMO_SCENARIO + " >out.txt 2>err.txt; echo $? >status.txt; }";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
        out = textOf("out.txt");
        err = textOf("err.txt");
        const std::string code = textOf("status.txt");
        status = code.empty() ? -1 : std::atoi(code.c_str());
    }
    DemoRun(const DemoRun&) = delete;
    DemoRun& operator=(const DemoRun&) = delete;

    // A file the demo wrote, such as a picture it saved.
    std::string pathOf(const std::string& name) const { return folder + "/" + name; }

    int status = -1; // the xpsim program's exit status
    std::string out; // what it printed
    std::string err; // its error output

  private:
    std::string textOf(const std::string& name) const {
        std::ifstream in(pathOf(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<TemporaryFolder> ownFolder;
    std::string folder;
};
