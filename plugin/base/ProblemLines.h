#pragma once
#include <cstdarg>
#include <cstddef>
#include <string>

// A file's "[ERROR] " and "[WARNING] " lines for one read, at most a screenful of them: the rest
// are counted, and one line at the end of the read says how many were not shown. A binary file
// where a settings file or a list belongs would otherwise log a line for every stray token.
class ProblemLines {
  public:
    static constexpr std::size_t kShownLines = 20;

    explicit ProblemLines(std::string path);
    // The count of lines not shown, when there were any.
    ~ProblemLines();
    ProblemLines(const ProblemLines&) = delete;
    ProblemLines& operator=(const ProblemLines&) = delete;

    // One problem line, logged while fewer than kShownLines were, else counted.
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void logV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    const std::string& path() const { return filePath; }
    std::size_t notShown() const { return heldBack; }

  private:
    std::string filePath;
    std::size_t shown = 0;
    std::size_t heldBack = 0;
    bool heldBackError = false;
};
