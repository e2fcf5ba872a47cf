/*
 * Loads X-Plane plugin shared libraries and installs plugin files. openPluginLibrary returns a
 * handle only when all five XPlugin entry points resolve, and fills the caller's PluginEntryPoints
 * with them. closePluginLibrary releases that handle. isLibraryMapped asks the loader about a path
 * without loading it. installPluginFile copies a file beside its target and renames it over the
 * target, throwing runtime_error that names the failing step.
 */
#include "xpsim/Plugins.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace xpsim {
namespace {
// Every install failure reads 'cannot install S as T: step: cause'.
[[noreturn]] void failInstall(const std::string& source, const std::string& target, const std::string& step,
                              const std::string& cause) {
    throw std::runtime_error("cannot install " + source + " as " + target + ": " + step + ": " + cause);
}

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
    // RTLD_NOW resolves all undefined symbols now, so a missing dependency fails here rather than
    // at a later call; RTLD_LOCAL keeps this plugin's symbols out of later lookups by other
    // libraries.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "cannot load " + path;
        return nullptr;
    }
    // The && chain stops at the first missing export, so error names only that symbol.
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
    // With RTLD_NOLOAD, dlopen returns a handle only for a library that is already loaded, and it
    // raises that library's reference count; the dlclose below gives the count back.
    void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) {
        return false;
    }
    dlclose(library);
    return true;
}

void installPluginFile(const std::string& source, const std::string& target) {
    std::error_code error;
    const fs::path folder = fs::path(target).parent_path();
    if (fs::create_directories(folder, error); error) {
        failInstall(source, target, "creating " + folder.string(), error.message());
    }
    // The temporary file sits in the target's own folder, so the final rename stays on one file
    // system and replaces the target in a single step.
    std::string partial = target + ".XXXXXX";
    const int descriptor = mkstemp(partial.data());
    if (descriptor < 0) {
        failInstall(source, target, "creating a file beside it", std::strerror(errno));
    }
    // Only the unique name is needed; copy_file reopens the file by path, and overwrite_existing
    // lets it replace the empty file that mkstemp made.
    close(descriptor);
    std::string step;
    if (fs::copy_file(source, partial, fs::copy_options::overwrite_existing, error); error) {
        step = "copying to " + partial;
    } else if (fs::rename(partial, target, error); error) {
        step = "renaming " + partial;
    }
    if (!step.empty()) {
        const std::string cause = error.message(); // before the clean-up can change it
        std::remove(partial.c_str());
        failInstall(source, target, step, cause);
    }
}

} // namespace xpsim
