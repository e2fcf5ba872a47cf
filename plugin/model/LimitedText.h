#pragma once
#include "common/Text.h"

#include <cstddef>
#include <string>

// What a text field's limit counts.
enum class TextLimit { Bytes, Characters };

// A text field with a length limit, in bytes unless told: whatever is stored is cut to the limit
// (never inside a UTF-8 sequence), so readers, editors and copies cannot exceed it.
template <std::size_t Max, TextLimit Unit = TextLimit::Bytes> class LimitedText {
  public:
    static constexpr std::size_t kMaxBytes = Max;

    LimitedText() = default;
    LimitedText(const std::string& text) : value(limited(text)) {}
    LimitedText(const char* text) : LimitedText(std::string(text ? text : "")) {}

    LimitedText& operator=(const std::string& text) {
        value = limited(text);
        return *this;
    }
    LimitedText& operator=(const char* text) { return *this = std::string(text ? text : ""); }

    const std::string& str() const { return value; }
    operator const std::string&() const { return value; }
    const char* c_str() const { return value.c_str(); }
    std::size_t size() const { return value.size(); }
    bool empty() const { return value.empty(); }
    void clear() { value.clear(); }

    friend bool operator==(const LimitedText& a, const LimitedText& b) { return a.value == b.value; }
    friend bool operator==(const LimitedText& a, const std::string& b) { return a.value == b; }
    friend bool operator==(const LimitedText& a, const char* b) { return a.value == b; }
    friend bool operator!=(const LimitedText& a, const std::string& b) { return a.value != b; }
    friend bool operator!=(const LimitedText& a, const char* b) { return a.value != b; }

  private:
    static std::string limited(const std::string& text) {
        return Unit == TextLimit::Bytes ? limitText(text, Max) : limitCharacters(text, Max);
    }

    std::string value;
};
