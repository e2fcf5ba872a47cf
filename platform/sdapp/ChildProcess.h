#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// A program started with an argument vector (no shell) in a given working folder, with extra
// environment variables, and its standard error in a file when one is named. A child still
// running at destruction is killed and reaped.
class ChildProcess {
  public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingFolder,
                 const std::vector<std::pair<std::string, std::string>>& environment = {},
                 const std::string& standardErrorFile = "");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The exit code once the program has ended; none when it still runs at the time-out.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    pid_t pid() const { return pid_; }
    // User plus system CPU time used so far, in milliseconds (from /proc).
    double cpuMilliseconds() const;

  private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};
