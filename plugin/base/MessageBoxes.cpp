#include "plugin/base/MessageBoxes.h"

#include "plugin/base/CallbackGuard.h"
#include "plugin/base/Logging.h"
#include "plugin/base/MainThread.h"
#include "plugin/base/NeverDestroyed.h"

#include "XPLMProcessing.h"

#include <cstdio>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr size_t kMessageTextSize = 500000;

// Lives for the whole process: boxes may be asked for during the stop and while the process exits.
struct MessageBoxState {
    MessageBoxQueue queue;
    std::mutex openerMutex;
    MessageBoxOpener opener;
    XPLMFlightLoopID flightLoop = nullptr; // main thread only
};

MessageBoxState& messageBoxState() {
    static NeverDestroyed<MessageBoxState> instance;
    return instance.get();
}

// What a box that will never open told, in one line of the log: its line breaks as blanks.
std::string unshownBoxLine(const MessageBoxRequest& request) {
    std::string line = request.title.rfind("Error", 0) == 0 ? "[ERROR] " : "[WARNING] ";
    for (const char c : request.text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (!blank) {
            line += c;
        } else if (line.back() != ' ') {
            line += ' ';
        }
    }
    if (line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

} // namespace

void ensureMessageBoxFlightLoop() {
    MessageBoxState& s = messageBoxState();
    if (s.flightLoop != nullptr) {
        return;
    }
    XPLMCreateFlightLoop_t params{};
    params.structSize = sizeof(XPLMCreateFlightLoop_t);
    params.phase = xplm_FlightLoop_Phase_AfterFlightModel;
    params.callbackFunc = messageBoxFlightLoop;
    params.refcon = &s.queue;
    s.flightLoop = XPLMCreateFlightLoop(&params);
    if (s.flightLoop != nullptr) {
        XPLMScheduleFlightLoop(s.flightLoop, -1.0f, 1);
    }
}

bool hasMessageBoxFlightLoop() {
    return messageBoxState().flightLoop != nullptr;
}

bool hasPendingMessageBoxes() {
    return !messageBoxState().queue.empty();
}

void queueMessageBoxWithCallback(const std::string& title, const std::string& text,
                                 MessageBoxCallback callback) {
    messageBoxState().queue.push(MessageBoxRequest{title, text, callback});
    if (isMainThread()) {
        ensureMessageBoxFlightLoop();
    }
}

void queueMessageBox(const std::string& title, const std::string& text) {
    queueMessageBoxWithCallback(title, text, nullptr);
}

void showMessageBox(const char* title, const char* format, ...) {
    std::vector<char> text;
    try {
        text.resize(kMessageTextSize);
    } catch (const std::bad_alloc&) {
        return;
    }
    va_list args;
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    queueMessageBox(title != nullptr ? title : "", text.data());
}

void destroyMessageBoxQueue() {
    MessageBoxState& s = messageBoxState();
    if (s.flightLoop != nullptr) {
        XPLMDestroyFlightLoop(s.flightLoop);
        s.flightLoop = nullptr;
    }
    // A notice is not lost unshown (the copies the disable's AutoSave wrote): each goes to the log.
    // A question goes unanswered, and what it asked about is not done.
    for (const MessageBoxRequest& request : s.queue.takeAll()) {
        if (request.callback == nullptr) {
            logText(unshownBoxLine(request));
        }
    }
}

float messageBoxFlightLoop(float, float, int, void* refcon) {
    auto* queue = static_cast<MessageBoxQueue*>(refcon);
    for (const MessageBoxRequest& request : queue->takeAll()) {
        guardVoidCallback("messageBoxFlightLoop", [&] { openMessageBox(request); });
    }
    return -1.0f;
}

void setMessageBoxOpener(MessageBoxOpener opener) {
    MessageBoxState& s = messageBoxState();
    std::lock_guard<std::mutex> lock(s.openerMutex);
    s.opener = std::move(opener);
}

void openMessageBox(const MessageBoxRequest& request) {
    MessageBoxOpener opener;
    {
        MessageBoxState& s = messageBoxState();
        std::lock_guard<std::mutex> lock(s.openerMutex);
        opener = s.opener;
    }
    if (opener) {
        opener(request);
    }
}
