#include "plugin/core/Speech.h"

#include "XPLMUtilities.h"

#include <cstdarg>
#include <cstdio>
#include <deque>

namespace {

constexpr size_t kSpeechTextLength = 1999;

std::deque<std::string>& speechQueue() {
    static std::deque<std::string> queue;
    return queue;
}

std::string& pendingSpeech() {
    static std::string text;
    return text;
}

std::string spelledNumber(const std::string& number) {
    std::string spelled;
    for (char c : number) {
        spelled += c == '.' ? std::string("point") : std::string(1, c);
        spelled += ' ';
    }
    return spelled;
}

std::string filledPlaceholder(const std::string& text, size_t at, const std::string& number) {
    return text.substr(0, at) + " " + number + " " + text.substr(at + 3);
}

} // namespace

void queueSpeech(const char* format, ...) {
    char text[kSpeechTextLength + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    speechQueue().emplace_back(text);
}

void pumpSpeechQueue() {
    std::deque<std::string>& queue = speechQueue();
    while (!queue.empty()) {
        const std::string text = std::move(queue.front());
        queue.pop_front();
        XPLMSpeakString(text.c_str());
    }
}

void setPendingSpeech(const char* number, const std::string& text) {
    const std::string limited = text.substr(0, kSpeechTextLength);
    if (number == nullptr) {
        pendingSpeech() = limited;
        return;
    }
    size_t at = limited.find("[N]");
    if (at != std::string::npos) {
        pendingSpeech() = filledPlaceholder(limited, at, spelledNumber(number)).substr(0, kSpeechTextLength);
        return;
    }
    at = limited.find("[n]");
    if (at != std::string::npos) {
        pendingSpeech() = filledPlaceholder(limited, at, number).substr(0, kSpeechTextLength);
    }
}

const std::string& getPendingSpeech() {
    return pendingSpeech();
}

void clearPendingSpeech() {
    pendingSpeech().clear();
}

void speakPendingSpeech() {
    if (!pendingSpeech().empty()) {
        XPLMSpeakString(pendingSpeech().c_str());
        pendingSpeech().clear();
    }
}
