/*
 * Runs a helper program to its end: its standard input and, when asked, its standard output are
 * wired to socket pairs, which the parent feeds and drains with poll until both are closed, and
 * then the child is reaped. One deadline, set before the start, bounds talking and reaping
 * together; a child still alive when it passes is killed. Each Descriptor closes its end on every
 * return, which is what lets the child see end of input and the parent see end of output.
 */
#include "platform/os/ProgramExchange.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>

extern char** environ;

namespace os {
namespace {

using Clock = std::chrono::steady_clock;

// Owns one descriptor, -1 when empty; reset() closes the old one before taking the new.
class Descriptor {
  public:
    Descriptor() = default;
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    void reset(int value = -1) {
        if (fd >= 0) {
            close(fd);
        }
        fd = value;
    }
    bool isOpen() const { return fd >= 0; }
    int fd = -1;
};

// A socket rather than a pipe: a send to a program that has gone fails instead of raising
// SIGPIPE, which would end the simulator.
bool connectedPair(Descriptor& ours, Descriptor& theirs) {
    int fds[2];
    // SOCK_CLOEXEC keeps the parent's ends out of the child; the child gets its copies only
    // through the dup2 actions, which clear that flag.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        return false;
    }
    ours.reset(fds[0]);
    theirs.reset(fds[1]);
    // Only our end is made non-blocking; the child's end stays blocking.
    return fcntl(ours.fd, F_SETFL, O_NONBLOCK) == 0;
}

class SpawnActions {
  public:
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    void connect(int fd, int childFd) { posix_spawn_file_actions_adddup2(&actions, fd, childFd); }
    void discard(int childFd) { posix_spawn_file_actions_addopen(&actions, childFd, "/dev/null", O_RDWR, 0); }
    const posix_spawn_file_actions_t* get() {
        // Added last, so it runs after the dup2 and open actions and closes the socket ends left
        // above 2; each call adds it again, so get() is called once per spawn.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        return &actions;
    }

  private:
    posix_spawn_file_actions_t actions;
};

int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Rounds down and clamps: 1.7 ms left gives 1, anything under 1 ms gives 0, which ends the
    // waiting loops.
    return left > 0 ? static_cast<int>(left) : 0;
}

// True once the child has ended and is reaped, with its wait status.
bool reapWithin(pid_t pid, Clock::time_point deadline, int& status) {
    for (;;) {
        const pid_t result = waitpid(pid, &status, WNOHANG);
        // ECHILD means the child is already gone and counts as reaped; status is then not set by
        // this call.
        if (result == pid || (result < 0 && errno == ECHILD)) {
            return true;
        }
        if (millisecondsLeft(deadline) == 0) {
            return false;
        }
        // A poll on no descriptors serves as a 2 ms sleep between checks.
        poll(nullptr, 0, 2);
    }
}

void killAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    // After SIGKILL the blocking wait ends soon; EINTR repeats it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Feeds the input and collects the output until both ends are done or the time is up.
void talk(Descriptor& input, Descriptor& output, ProgramExchange& exchange, Clock::time_point deadline) {
    std::size_t sent = 0;
    // With no input the child's standard input is closed at once, so it reads end of file.
    if (exchange.input.empty()) {
        input.reset();
    }
    while ((input.isOpen() || output.isOpen()) && millisecondsLeft(deadline) > 0) {
        pollfd waits[2];
        nfds_t count = 0;
        if (input.isOpen()) {
            waits[count++] = {input.fd, POLLOUT, 0};
        }
        if (output.isOpen()) {
            waits[count++] = {output.fd, POLLIN, 0};
        }
        // Nothing ready or an interrupted poll just loops, and the loop condition rechecks the
        // deadline.
        if (poll(waits, count, millisecondsLeft(deadline)) <= 0) {
            continue;
        }
        // Both ends are tried after any wake-up; one that was not ready fails with EAGAIN and is
        // kept for the next round.
        if (input.isOpen()) {
            const ssize_t written = send(input.fd, exchange.input.data() + sent, exchange.input.size() - sent,
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
            if (written > 0) {
                sent += static_cast<std::size_t>(written);
            }
            // Closing our end after the last byte gives the child end of file; a hard error, such
            // as the child having closed its input, also stops feeding.
            if (sent == exchange.input.size() || (written < 0 && errno != EAGAIN && errno != EINTR)) {
                input.reset();
            }
        }
        if (output.isOpen()) {
            char buffer[4096];
            const ssize_t got = read(output.fd, buffer, sizeof buffer);
            if (got > 0) {
                exchange.output.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                output.reset();
            }
        }
    }
}

} // namespace

bool exchangeWithProgram(const std::vector<std::string>& arguments, ProgramExchange& exchange,
                         std::string& error) {
    // Reset first so a failed exchange never leaves output or status from an earlier run.
    exchange.output.clear();
    exchange.exitStatus = -1;
    if (arguments.empty() || arguments[0].empty()) {
        error = "No program to start";
        return false;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(exchange.timeoutMilliseconds);
    Descriptor input, childInput, output, childOutput;
    if (!connectedPair(input, childInput) || (exchange.keepOutput && !connectedPair(output, childOutput))) {
        error = "Cannot connect to \"" + arguments[0] + "\": " + std::system_category().message(errno);
        return false;
    }
    SpawnActions actions;
    actions.connect(childInput.fd, 0);
    if (exchange.keepOutput) {
        actions.connect(childOutput.fd, 1);
    } else {
        // Without keepOutput, output stays closed, so talk() only feeds input.
        actions.discard(1);
    }
    actions.discard(2);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), environ);
    if (started != 0) {
        error = "Cannot start \"" + arguments[0] + "\": " + std::system_category().message(started);
        return false;
    }
    // The parent drops its copies of the child's ends; otherwise a read on output would never
    // return 0, even after the child exited.
    childInput.reset();
    childOutput.reset();
    talk(input, output, exchange, deadline);
    // Closes any end talk() left open at the deadline, so a child still reading sees end of file.
    input.reset();
    output.reset();
    int status = 0;
    // Example: with 1000 ms and 800 ms spent in talk(), 200 ms remain here before the kill.
    if (!reapWithin(pid, deadline, status)) {
        killAndReap(pid);
        error = "\"" + arguments[0] + "\" did not end within " + std::to_string(exchange.timeoutMilliseconds) +
                " ms and was stopped";
        return false;
    }
    // exitStatus stays -1 for a child ended by a signal.
    if (!WIFEXITED(status)) {
        error = "\"" + arguments[0] + "\" ended by a signal";
        return false;
    }
    exchange.exitStatus = WEXITSTATUS(status);
    return true;
}

bool isProgramInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    // Names holding "/" are not searched, as posix_spawnp uses them without PATH.
    if (path == nullptr || name.empty() || name.find('/') != std::string::npos) {
        return false;
    }
    const std::string folders = path;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = folders.find(':', start);
        std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty entry means the current folder: "/usr/bin::/bin" checks /usr/bin/name, ./name
        // and /bin/name.
        const std::string file = (folder.empty() ? std::string(".") : folder) + "/" + name;
        struct stat info {};
        // S_ISREG rules out folders, whose execute bit would pass the access check.
        if (stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(file.c_str(), X_OK) == 0) {
            return true;
        }
        if (end == std::string::npos) {
            return false;
        }
        start = end + 1;
    }
}

} // namespace os
