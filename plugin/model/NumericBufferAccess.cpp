/*
 * One installed pair of functions lives in a function-local static; setting replaces both, and
 * each call checks its function, so a missing one does nothing.
 */
#include "plugin/model/NumericBufferAccess.h"

#include <utility>

namespace {

NumericBufferAccess& installed() {
    static NumericBufferAccess access;
    return access;
}

} // namespace

void setNumericBufferAccess(NumericBufferAccess access) {
    installed() = std::move(access);
}

std::string readNumericBuffer() {
    return installed().read ? installed().read() : std::string();
}

void clearNumericBufferAndWindow() {
    if (installed().clear)
        installed().clear();
}
