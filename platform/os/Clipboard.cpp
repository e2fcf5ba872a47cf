#include "platform/os/Clipboard.h"

#include <mutex>

namespace os {
namespace {

struct ClipboardState {
    std::mutex mutex;
    std::string text;
    bool failing = false;
};

ClipboardState& clipboard() {
    static ClipboardState state;
    return state;
}

} // namespace

bool readClipboardText(std::string& text) {
    ClipboardState& state = clipboard();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.failing) {
        return false;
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
    state.text = text;
    return true;
}

void setClipboardFailing(bool failing) {
    ClipboardState& state = clipboard();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.failing = failing;
}

} // namespace os
