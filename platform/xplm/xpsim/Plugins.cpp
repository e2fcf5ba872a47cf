/*
 * Keeps the registry of loaded plugins and drives each one's lifecycle: add, start, enable,
 * disable and stop. Messages are delivered through deliver. Each call into a plugin runs inside a
 * CurrentPlugin::Scope for that plugin's id. The started and enabled flags make repeated calls
 * harmless, and stop always disables first. Ids come from nextId_, which clear resets to 1.
 */
#include "xpsim/Plugins.h"

#include "xpsim/CurrentPlugin.h"

#include <algorithm>
#include <cstring>

namespace xpsim {
namespace {
constexpr size_t kInfoBuffer = 256;
}

// Plugins are held by unique_ptr, so the returned reference stays valid while the vector grows,
// until remove or clear drops the record.
Plugin& Plugins::add(const std::string& path, const PluginEntryPoints& entry, void* library) {
    auto plugin = std::make_unique<Plugin>();
    plugin->id = nextId_++;
    plugin->path = path;
    plugin->entry = entry;
    plugin->library = library;
    plugins_.push_back(std::move(plugin));
    return *plugins_.back();
}

// This is a linear search that returns the first match or nullptr, and the two lookups below work
// the same way.
Plugin* Plugins::find(XPLMPluginID id) const {
    for (const auto& plugin : plugins_) {
        if (plugin->id == id) {
            return plugin.get();
        }
    }
    return nullptr;
}

Plugin* Plugins::findBySignature(const std::string& signature) const {
    for (const auto& plugin : plugins_) {
        if (plugin->signature == signature) {
            return plugin.get();
        }
    }
    return nullptr;
}

Plugin* Plugins::findByPath(const std::string& path) const {
    for (const auto& plugin : plugins_) {
        if (plugin->path == path) {
            return plugin.get();
        }
    }
    return nullptr;
}

std::vector<Plugin*> Plugins::all() const {
    std::vector<Plugin*> result;
    for (const auto& plugin : plugins_) {
        result.push_back(plugin.get());
    }
    return result;
}

// Returns true if the plugin was already started or has no start entry. The name, signature and
// description are stored even when the plugin returns 0, in which case started stays false and the
// result is false.
bool Plugins::start(Plugin& plugin) {
    if (plugin.started) {
        return true;
    }
    if (plugin.entry.start != nullptr) {
        // The buffers are zeroed, so a plugin that writes nothing leaves empty strings.
        char name[kInfoBuffer] = {};
        char signature[kInfoBuffer] = {};
        char description[kInfoBuffer] = {};
        int accepted = 0;
        {
            CurrentPlugin::Scope scope(plugin.id);
            accepted = plugin.entry.start(name, signature, description);
        }
        // The plugin may have filled the buffers to the last byte.
        name[kInfoBuffer - 1] = signature[kInfoBuffer - 1] = description[kInfoBuffer - 1] = '\0';
        plugin.name = name;
        plugin.signature = signature;
        plugin.description = description;
        if (accepted == 0) {
            return false;
        }
    }
    plugin.started = true;
    return true;
}

bool Plugins::enable(Plugin& plugin) {
    // Enabling requires a started plugin. An already-enabled or unstarted plugin just reports its
    // current state.
    if (!plugin.started || plugin.enabled) {
        return plugin.enabled;
    }
    // A plugin without an enable entry counts as accepting.
    int accepted = 1;
    if (plugin.entry.enable != nullptr) {
        CurrentPlugin::Scope scope(plugin.id);
        accepted = plugin.entry.enable();
    }
    plugin.enabled = accepted != 0;
    return plugin.enabled;
}

void Plugins::disable(Plugin& plugin) {
    if (!plugin.enabled) {
        return;
    }
    // The flag is cleared before the callback runs, so a nested disable during the callback
    // returns at once.
    plugin.enabled = false;
    if (plugin.entry.disable != nullptr) {
        CurrentPlugin::Scope scope(plugin.id);
        plugin.entry.disable();
    }
}

void Plugins::stop(Plugin& plugin) {
    disable(plugin);
    if (!plugin.started) {
        return;
    }
    plugin.started = false;
    if (plugin.entry.stop != nullptr) {
        CurrentPlugin::Scope scope(plugin.id);
        plugin.entry.stop();
    }
}

void Plugins::deliver(Plugin& to, XPLMPluginID from, int message, void* param) {
    if (!to.enabled) {
        return;
    }
    CurrentPlugin::Scope scope(to.id);
    // A receiver that is set takes precedence over the exported receiveMessage.
    if (to.receiver) {
        to.receiver(from, message, param);
    } else if (to.entry.receiveMessage != nullptr) {
        to.entry.receiveMessage(from, message, param);
    }
}

void Plugins::remove(XPLMPluginID id) {
    plugins_.erase(
        std::remove_if(plugins_.begin(), plugins_.end(), [id](const auto& p) { return p->id == id; }),
        plugins_.end());
}

// After clear, the next plugin added gets id 1 again.
void Plugins::clear() {
    plugins_.clear();
    nextId_ = 1;
}

} // namespace xpsim
