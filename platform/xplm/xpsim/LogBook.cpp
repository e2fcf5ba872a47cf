/*
 * Gathers text written from any thread, and keeps the whole text, the finished lines and an
 * unfinished tail under one mutex. write splits the text on newlines, can echo it to stdout, and
 * passes each newly finished line to the listener after the lock is released.
 */
#include "xpsim/LogBook.h"

#include <cstdio>

namespace xpsim {

// The listener is copied under the lock and called outside it, so it may call back into this
// LogBook without deadlocking. Only newline-terminated lines reach it.
void LogBook::write(const std::string& text) {
    std::vector<std::string> finished;
    std::function<void(const std::string&)> listener;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        text_ += text;
        for (char c : text) {
            if (c == '\n') {
                finished.push_back(partial_);
                partial_.clear();
            } else {
                partial_ += c;
            }
        }
        lines_.insert(lines_.end(), finished.begin(), finished.end());
        if (echo_) {
            std::fputs(text.c_str(), stdout);
            std::fflush(stdout);
        }
        listener = listener_;
    }
    if (listener) {
        for (const auto& line : finished) {
            listener(line);
        }
    }
}

// Includes the unfinished tail, e.g. after write("a\nb") it returns {"a", "b"}.
std::vector<std::string> LogBook::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto result = lines_;
    if (!partial_.empty()) {
        result.push_back(partial_);
    }
    return result;
}

std::string LogBook::text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

// Leaves the echo setting and the listener as they are.
void LogBook::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    text_.clear();
    lines_.clear();
    partial_.clear();
}

void LogBook::setEcho(bool echo) {
    std::lock_guard<std::mutex> lock(mutex_);
    echo_ = echo;
}

void LogBook::setLineListener(std::function<void(const std::string&)> listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    listener_ = std::move(listener);
}

} // namespace xpsim
