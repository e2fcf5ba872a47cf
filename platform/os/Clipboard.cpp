/*
 * Reads and writes clipboard text by running a desktop helper program chosen anew on every call,
 * or, when none is found, by keeping the text in a process-wide state. One mutex in that state
 * serializes all calls, program runs included, so a slow helper holds other callers up to its time
 * limit. clipboardHoldsText() caches its answer briefly; writes and setClipboardFailing() drop
 * that cache. The failing flag makes every call report failure before any program runs.
 */
#include "platform/os/Clipboard.h"

#include "platform/os/ProgramExchange.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace os {
namespace {

constexpr int kToolTimeoutMilliseconds = 1000;
// Example: a peek at 0 ms runs the helper, one at 300 ms reuses its answer, one at 600 ms runs it
// again.
constexpr std::chrono::milliseconds kPeekLifetime{500};

struct ClipboardState {
    std::mutex mutex;
    std::string text;
    bool failing = false;
    // The last answer of clipboardHoldsText, and when it was asked; none after a write.
    bool peekValid = false;
    bool peekHoldsText = false;
    std::chrono::steady_clock::time_point peekAt;
};

ClipboardState& clipboard() {
    static ClipboardState state;
    return state;
}

// A program that reads the desktop's clipboard to its standard output and one that sets it from
// its standard input.
struct ClipboardTool {
    std::vector<std::string> read;
    std::vector<std::string> write;
};

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset.
    return value != nullptr && *value != '\0';
}

// Asked at each use: a display or a tool may come or go while X-Plane runs.
bool findDesktopTool(ClipboardTool& tool) {
    // Wayland is used only when both wl tools exist; otherwise an X display is tried, with xclip
    // before xsel.
    if (isSet("WAYLAND_DISPLAY") && isProgramInPath("wl-paste") && isProgramInPath("wl-copy")) {
        tool = {{"wl-paste", "--no-newline"}, {"wl-copy"}};
        return true;
    }
    if (!isSet("DISPLAY")) {
        return false;
    }
    if (isProgramInPath("xclip")) {
        tool = {{"xclip", "-selection", "clipboard", "-o"}, {"xclip", "-selection", "clipboard", "-i"}};
        return true;
    }
    if (isProgramInPath("xsel")) {
        tool = {{"xsel", "--clipboard", "--output"}, {"xsel", "--clipboard", "--input"}};
        return true;
    }
    return false;
}

bool readDesktopClipboard(const ClipboardTool& tool, std::string& text) {
    ProgramExchange exchange;
    exchange.keepOutput = true;
    exchange.timeoutMilliseconds = kToolTimeoutMilliseconds;
    std::string error;
    if (!exchangeWithProgram(tool.read, exchange, error)) {
        // On a failed run text is left untouched.
        return false;
    }
    // The tools end with a failure when the clipboard holds no text.
    text = exchange.exitStatus == 0 ? exchange.output : std::string();
    return true;
}

bool writeDesktopClipboard(const ClipboardTool& tool, const std::string& text) {
    // Output is not kept, so the helper's standard output goes to /dev/null.
    ProgramExchange exchange;
    exchange.input = text;
    exchange.timeoutMilliseconds = kToolTimeoutMilliseconds;
    std::string error;
    return exchangeWithProgram(tool.write, exchange, error) && exchange.exitStatus == 0;
}

} // namespace

bool readClipboardText(std::string& text) {
    ClipboardState& state = clipboard();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.failing) {
        return false;
    }
    ClipboardTool tool;
    if (findDesktopTool(tool)) {
        // A failed run returns false without falling back to the in-process text.
        return readDesktopClipboard(tool, text);
    }
    text = state.text;
    return true;
}

bool writeClipboardText(const std::string& text) {
    ClipboardState& state = clipboard();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.failing) {
        return false;
    }
    // Dropped before the write, so even a failing write makes the next peek ask again.
    state.peekValid = false;
    ClipboardTool tool;
    if (findDesktopTool(tool)) {
        return writeDesktopClipboard(tool, text);
    }
    state.text = text;
    return true;
}

bool clipboardHoldsText() {
    ClipboardState& state = clipboard();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.failing) {
        return false;
    }
    // Within kPeekLifetime of the last real check the cached answer is returned without running a
    // program.
    if (state.peekValid && std::chrono::steady_clock::now() - state.peekAt < kPeekLifetime) {
        return state.peekHoldsText;
    }
    ClipboardTool tool;
    std::string text;
    // The desktop check reads the whole clipboard; a failed run and empty text both mean nothing
    // to paste.
    state.peekHoldsText = findDesktopTool(tool) ? readDesktopClipboard(tool, text) && !text.empty()
                                                : !state.text.empty();
    state.peekValid = true;
    state.peekAt = std::chrono::steady_clock::now();
    return state.peekHoldsText;
}

void setClipboardFailing(bool failing) {
    ClipboardState& state = clipboard();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.failing = failing;
    // Failing calls never refresh the cache, so dropping it here keeps an answer from before the
    // failing period from being returned after it.
    state.peekValid = false;
}

} // namespace os
