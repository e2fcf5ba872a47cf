#include "xpsim/Plugins.h"

#include <dlfcn.h>

namespace xpsim {
namespace {
template <typename F> bool findSymbol(void* library, const char* name, F& out, std::string& error) {
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) {
        error = std::string("the plugin does not export ") + name;
        return false;
    }
    out = reinterpret_cast<F>(symbol);
    return true;
}
} // namespace

void* openPluginLibrary(const std::string& path, PluginEntryPoints& entry, std::string& error) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "cannot load " + path;
        return nullptr;
    }
    const bool complete = findSymbol(library, "XPluginStart", entry.start, error) &&
                          findSymbol(library, "XPluginStop", entry.stop, error) &&
                          findSymbol(library, "XPluginEnable", entry.enable, error) &&
                          findSymbol(library, "XPluginDisable", entry.disable, error) &&
                          findSymbol(library, "XPluginReceiveMessage", entry.receiveMessage, error);
    if (!complete) {
        dlclose(library);
        return nullptr;
    }
    return library;
}

void closePluginLibrary(void* library) {
    if (library != nullptr) {
        dlclose(library);
    }
}

bool isLibraryMapped(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) {
        return false;
    }
    dlclose(library);
    return true;
}

} // namespace xpsim
