#pragma once
#include "XPLMPlugin.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace xpsim {

// The five functions of a plugin, whether found in a loaded .xpl or linked into a test.
struct PluginEntryPoints {
    int (*start)(char* outName, char* outSignature, char* outDescription) = nullptr;
    void (*stop)() = nullptr;
    int (*enable)() = nullptr;
    void (*disable)() = nullptr;
    void (*receiveMessage)(XPLMPluginID from, int message, void* param) = nullptr;
};

using MessageReceiver = std::function<void(XPLMPluginID from, int message, void* param)>;

struct Plugin {
    XPLMPluginID id = XPLM_NO_PLUGIN_ID;
    std::string name;
    std::string signature;
    std::string description;
    std::string path;
    PluginEntryPoints entry;
    MessageReceiver receiver; // plugins the simulator itself plays (the fake dataref browser)
    void* library = nullptr;  // dlopen handle of a loaded .xpl
    bool started = false;
    bool enabled = false;
};

// The plugins of the simulator and their life cycle: start, enable, disable, stop, each entry
// point called on behalf of its plugin. Ids start at 1 (0 is X-Plane) and are never reused.
class Plugins {
  public:
    Plugin& add(const std::string& path, const PluginEntryPoints& entry, void* library);
    Plugin* find(XPLMPluginID id) const;
    Plugin* findBySignature(const std::string& signature) const;
    Plugin* findByPath(const std::string& path) const;
    std::vector<Plugin*> all() const; // in load order

    bool start(Plugin& plugin);  // false when the plugin refused to start
    bool enable(Plugin& plugin); // false when it refused to be enabled
    void disable(Plugin& plugin);
    void stop(Plugin& plugin);
    void deliver(Plugin& to, XPLMPluginID from, int message, void* param);

    void remove(XPLMPluginID id); // forgets the record; closing its library is the caller's
    void clear();

  private:
    std::vector<std::unique_ptr<Plugin>> plugins_;
    XPLMPluginID nextId_ = 1;
};

// Opens a plugin library (RTLD_NOW | RTLD_LOCAL) and finds its five entry points; on failure
// answers null and says why.
void* openPluginLibrary(const std::string& path, PluginEntryPoints& entry, std::string& error);
void closePluginLibrary(void* library);
// Whether a library of that path is in the process, e.g. still there after its last close.
bool isLibraryMapped(const std::string& path);
// Copies a plugin file to target through a uniquely named file beside it, renamed into place:
// a library mapped from an earlier copy is never overwritten, and runs installing into one
// X-Plane folder at once never share a partial copy. Throws with the failing step's cause.
void installPluginFile(const std::string& source, const std::string& target);

} // namespace xpsim
