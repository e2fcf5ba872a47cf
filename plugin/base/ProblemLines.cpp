#include "plugin/base/ProblemLines.h"

#include "plugin/base/Logging.h"

#include <cstdio>
#include <utility>

namespace {

std::string formatLine(const char* format, va_list args) {
    char small[512];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0) {
        return std::string();
    }
    if (static_cast<std::size_t>(length) < sizeof small) {
        return std::string(small, static_cast<std::size_t>(length));
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

} // namespace

ProblemLines::ProblemLines(std::string path) : filePath(std::move(path)) {}

ProblemLines::~ProblemLines() {
    if (heldBack == 0) {
        return;
    }
    try {
        logMessage("%s %zu more problem line%s in %s not shown", heldBackError ? "[ERROR]" : "[WARNING]",
                   heldBack, heldBack == 1 ? "" : "s", filePath.c_str());
    } catch (...) {
        // A destructor lets nothing out; the lines shown stand.
    }
}

void ProblemLines::log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logV(format, args);
    va_end(args);
}

void ProblemLines::logV(const char* format, va_list args) {
    const std::string line = formatLine(format, args);
    if (shown < kShownLines) {
        ++shown;
        logText(line);
        return;
    }
    ++heldBack;
    heldBackError = heldBackError || line.find("[ERROR]") != std::string::npos;
}
