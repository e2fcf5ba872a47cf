/*
 * Starts programs with posix_spawnp and records each child's process id in a mutex-guarded list,
 * so reaping waits only on those ids and never blocks. Every start first reaps the ended ones,
 * keeping the list to children still running; reapFinishedPrograms() does the same on demand.
 */
#include "platform/os/Program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <system_error>

extern char** environ;

namespace os {
namespace {

struct Children {
    std::mutex mutex;
    std::vector<pid_t> running;
};

Children& children() {
    static Children instance;
    return instance;
}

bool hasEnded(pid_t pid) {
    int status = 0;
    pid_t result;
    do {
        // WNOHANG gives 0 while the child still runs; EINTR is retried.
        result = waitpid(pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    // ECHILD: someone else reaped it; either way it is gone.
    return result == pid || (result < 0 && errno == ECHILD);
}

void reapLocked(std::vector<pid_t>& running) {
    std::vector<pid_t> stillRunning;
    for (const pid_t pid : running) {
        // An id whose waitpid fails with anything but ECHILD stays listed and is tried again next
        // time.
        if (!hasEnded(pid)) {
            stillRunning.push_back(pid);
        }
    }
    running.swap(stillRunning);
}

class SpawnFileActions {
  public:
    SpawnFileActions() {
        posix_spawn_file_actions_init(&actions);
        // The child keeps only descriptors 0 to 2; every higher one is closed before the program
        // runs.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    const posix_spawn_file_actions_t* get() const { return &actions; }

  private:
    posix_spawn_file_actions_t actions;
};

} // namespace

// Example: a "b c" x"y z" gives a, b c and xy z; "" alone gives one empty argument, and an
// unclosed quote runs to the end of the line.
std::vector<std::string> splitCommandLine(const std::string& commandLine) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (const char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument) {
                arguments.push_back(current);
                current.clear();
                inArgument = false;
            }
        } else {
            current.push_back(c);
            inArgument = true;
        }
    }
    if (inArgument) {
        arguments.push_back(current);
    }
    return arguments;
}

pid_t startProgram(const std::vector<std::string>& arguments, std::string& error) {
    Children& state = children();
    std::lock_guard<std::mutex> lock(state.mutex);
    reapLocked(state.running);
    if (arguments.empty() || arguments[0].empty()) {
        error = "No program to start";
        return -1;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        // The pointers stay valid while arguments lives, which covers the spawn call.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    SpawnFileActions actions;
    pid_t pid = -1;
    // posix_spawnp reports failure as its return value, not in errno, so that number becomes the
    // message.
    const int result = posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), environ);
    if (result != 0) {
        error = "Cannot start \"" + arguments[0] + "\": " + std::system_category().message(result);
        return -1;
    }
    // Only a started child is recorded; a failed start adds nothing.
    state.running.push_back(pid);
    return pid;
}

void reapFinishedPrograms() {
    Children& state = children();
    std::lock_guard<std::mutex> lock(state.mutex);
    reapLocked(state.running);
}

} // namespace os
