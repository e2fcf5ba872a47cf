#pragma once
// An X server of the test's own (Xvfb) for the desktop's clipboard: Xvfb picks a free display
// number itself and names it once it accepts connections, so tests side by side never share one.
// DisplayScope points the process (and the programs it starts) at a display, or at none.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

class TestXServer {
  public:
    TestXServer() {
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        const std::string readyFd = std::to_string(ready[1]);
        std::vector<std::string> arguments = {"Xvfb", "-displayfd", readyFd, "-nolisten", "tcp", "-screen",
                                              "0", "320x240x24"};
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        if (pid > 0) {
            readDisplayNumber(ready[0]);
        }
        close(ready[0]);
    }

    ~TestXServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }

    TestXServer(const TestXServer&) = delete;
    TestXServer& operator=(const TestXServer&) = delete;

    // ":N" once the server accepts connections; empty when it could not start.
    const std::string& display() const { return name; }

  private:
    // Xvfb writes its number and a line feed when it is ready; a minute bounds only a failure.
    void readDisplayNumber(int fd) {
        std::string text;
        for (;;) {
            pollfd wait = {fd, POLLIN, 0};
            if (poll(&wait, 1, 60000) <= 0) {
                return;
            }
            char c = 0;
            if (read(fd, &c, 1) != 1) {
                return;
            }
            if (c == '\n') {
                name = ":" + text;
                return;
            }
            text += c;
        }
    }

    pid_t pid = -1;
    std::string name;
};

// DISPLAY set to the given one (unset when empty) and WAYLAND_DISPLAY unset while it lives.
class DisplayScope {
  public:
    explicit DisplayScope(const std::string& display) {
        save("DISPLAY", display_);
        save("WAYLAND_DISPLAY", wayland_);
        if (display.empty()) {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", display.c_str(), 1);
        }
        unsetenv("WAYLAND_DISPLAY");
    }
    ~DisplayScope() {
        restore("DISPLAY", display_);
        restore("WAYLAND_DISPLAY", wayland_);
    }
    DisplayScope(const DisplayScope&) = delete;
    DisplayScope& operator=(const DisplayScope&) = delete;

  private:
    struct Saved {
        bool set = false;
        std::string value;
    };
    static void save(const char* name, Saved& saved) {
        const char* value = std::getenv(name);
        saved.set = value != nullptr;
        saved.value = value != nullptr ? value : "";
    }
    static void restore(const char* name, const Saved& saved) {
        if (saved.set) {
            setenv(name, saved.value.c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    Saved display_;
    Saved wayland_;
};

// What another program (xclip) finds on, or puts on, the desktop's clipboard of the display in
// DISPLAY. False when xclip failed.
inline bool otherProgramPutsOnClipboard(const std::string& text) {
    FILE* pipe = popen("xclip -selection clipboard -i >/dev/null 2>&1", "w");
    if (pipe == nullptr) {
        return false;
    }
    const bool written = fwrite(text.data(), 1, text.size(), pipe) == text.size();
    return pclose(pipe) == 0 && written;
}

inline bool otherProgramReadsClipboard(std::string& text) {
    FILE* pipe = popen("xclip -selection clipboard -o 2>/dev/null", "r");
    if (pipe == nullptr) {
        return false;
    }
    text.clear();
    char buffer[256];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        text.append(buffer, got);
    }
    return pclose(pipe) == 0;
}
