#include "plugin/core/Speech.h"

#include "plugin/config/LegacyConditionText.h"
#include "plugin/model/ConditionalSpeechSet.h"

#include "XPLMUtilities.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <vector>

namespace {

constexpr size_t kSpeechTextLength = 1999;
constexpr size_t kMaxLegacySpeechItems = 20;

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

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::string> splitSpeechList(const std::string& list) {
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t at = list.find(';'); at != std::string::npos; at = list.find(';', start)) {
        items.push_back(list.substr(start, at - start));
        start = at + 1;
    }
    items.push_back(list.substr(start));
    return items;
}

void speakTypedNumber(const char* number, const std::vector<std::string>& items) {
    for (const std::string& item : items) {
        if (contains(item, "[N]") || contains(item, "[n]")) {
            setPendingSpeech(number, item);
            return;
        }
    }
}

std::string speakSteppedValue(int value, const std::vector<std::string>& items) {
    std::vector<const std::string*> conditional;
    std::string defaultText;
    for (const std::string& item : items) {
        if (contains(item, "[n]")) {
            continue;
        }
        const bool open = contains(item, "[");
        const bool close = contains(item, "]");
        if (open != close) {
            return "The speech string " + item + " has a an incomplete logic expression";
        }
        if (open) {
            conditional.push_back(&item);
        } else {
            defaultText = item;
        }
    }
    for (const std::string* item : conditional) {
        LegacyCondition condition;
        parseLegacyCondition(*item, condition);
        if (testLegacyCondition(value, condition)) {
            setPendingSpeech(nullptr, item->substr(0, item->find('[')));
            return std::string();
        }
    }
    setPendingSpeech(nullptr, defaultText);
    return std::string();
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

void speakFromSpeechSet(const char* number, ConditionalSpeechSet& set, NewDataRef* dataref,
                        NewDataRef* source) {
    const std::string speech = set.getActiveSpeech(source != nullptr ? source : dataref);
    if (!speech.empty()) {
        setPendingSpeech(number, speech);
    }
}

std::string setLegacySlotSpeech(const char* number, const std::string& list, int value) {
    if (number != nullptr && number[0] == '\0') {
        return std::string();
    }
    const std::vector<std::string> items = splitSpeechList(list.substr(0, kSpeechTextLength));
    if (items.size() > kMaxLegacySpeechItems) {
        return "More than 20 speech strings specified";
    }
    if (number != nullptr) {
        speakTypedNumber(number, items);
        return std::string();
    }
    return speakSteppedValue(value, items);
}
