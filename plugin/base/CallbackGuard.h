#pragma once
#include "plugin/base/Logging.h"

#include <exception>
#include <type_traits>

// Every callback from X-Plane, a device or the network runs its body through this: an exception
// is logged and the callback answers the fallback instead of unwinding into the caller.
template <typename Body, typename Result = std::invoke_result_t<Body>>
Result guardCallback(const char* where, Body&& body, Result fallback = Result()) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        logMessage("[ERROR] %s: %s", where, e.what());
    } catch (...) {
        logMessage("[ERROR] %s: unknown exception", where);
    }
    return fallback;
}

template <typename Body> void guardVoidCallback(const char* where, Body&& body) noexcept {
    try {
        body();
    } catch (const std::exception& e) {
        logMessage("[ERROR] %s: %s", where, e.what());
    } catch (...) {
        logMessage("[ERROR] %s: unknown exception", where);
    }
}
