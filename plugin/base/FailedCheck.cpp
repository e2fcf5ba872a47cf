// A failed assert() in a library the plugin links (Debian builds ImGui with its checks on) ends
// X-Plane: the C library prints to standard error and aborts. Carrying on is not sound, since the
// code after a check takes it to have held, so the check is only written to X-Plane's log first,
// where the pilot finds why X-Plane stopped. The link routes every __assert_fail here (--wrap,
// where the plugin library is defined).
#include "plugin/base/Logging.h"

[[noreturn]] void realAssertFail(const char* assertion, const char* file, unsigned int line,
                                 const char* function) __asm__("__real___assert_fail");
[[noreturn]] void logFailedCheck(const char* assertion, const char* file, unsigned int line,
                                 const char* function) __asm__("__wrap___assert_fail");

namespace {
const char* textOrNothing(const char* text) {
    return text != nullptr ? text : "";
}
} // namespace

void logFailedCheck(const char* assertion, const char* file, unsigned int line, const char* function) {
    logMessage("[ERROR] A check failed in %s line %u (%s): %s. X-Plane stops here.", textOrNothing(file),
               line, textOrNothing(function), textOrNothing(assertion));
    realAssertFail(assertion, file, line, function);
}
