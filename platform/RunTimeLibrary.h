#pragma once
#include <dlfcn.h>

// For the device libraries the plugin opens with dlopen when it first needs them, so that it loads
// where they are not installed.

// Sets `function` to the library's function of that name; false when the library has none.
template <typename Function> bool lookUpFunction(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}
