// The SDK's plugin functions: identities, messages and features.
#include "XPLMPlugin.h"

#include "xpsim/CurrentPlugin.h"
#include "xpsim/Simulator.h"

#include <cstdio>

using xpsim::sim;

namespace {
// A null buffer is skipped; longer text is cut to capacity minus one characters plus the
// terminator.
void copyOut(char* out, const std::string& text, size_t capacity) {
    if (out != nullptr) {
        std::snprintf(out, capacity, "%s", text.c_str());
    }
}

// These four names are the only features XPLMHasFeature reports and XPLMEnableFeature accepts.
bool knownFeature(const std::string& name) {
    return name == "XPLM_USE_NATIVE_PATHS" || name == "XPLM_USE_NATIVE_WIDGET_WINDOWS" ||
           name == "XPLM_WANTS_REFLECTIONS" || name == "XPLM_WANTS_DATAREF_NOTIFICATIONS";
}
} // namespace

XPLM_API XPLMPluginID XPLMGetMyID(void) {
    return xpsim::CurrentPlugin::id();
}

XPLM_API int XPLMCountPlugins(void) {
    return static_cast<int>(sim().plugins.all().size());
}

XPLM_API XPLMPluginID XPLMGetNthPlugin(int inIndex) {
    const auto all = sim().plugins.all();
    // Out-of-range indices return XPLM_NO_PLUGIN_ID.
    if (inIndex < 0 || inIndex >= static_cast<int>(all.size())) {
        return XPLM_NO_PLUGIN_ID;
    }
    return all[static_cast<size_t>(inIndex)]->id;
}

XPLM_API XPLMPluginID XPLMFindPluginByPath(const char* inPath) {
    const auto* plugin = inPath != nullptr ? sim().plugins.findByPath(inPath) : nullptr;
    return plugin != nullptr ? plugin->id : XPLM_NO_PLUGIN_ID;
}

XPLM_API XPLMPluginID XPLMFindPluginBySignature(const char* inSignature) {
    const auto* plugin = inSignature != nullptr ? sim().plugins.findBySignature(inSignature) : nullptr;
    return plugin != nullptr ? plugin->id : XPLM_NO_PLUGIN_ID;
}

XPLM_API void XPLMGetPluginInfo(XPLMPluginID inPlugin, char* outName, char* outFilePath, char* outSignature,
                                char* outDescription) {
    // The simulator's own ID gets fixed strings, with its path built as root() followed by
    // "X-Plane".
    if (inPlugin == XPLM_PLUGIN_XPLANE) {
        copyOut(outName, "X-Plane", 256);
        copyOut(outFilePath, sim().root() + "X-Plane", 512);
        copyOut(outSignature, "xplanesdk.x-plane", 256);
        copyOut(outDescription, "X-Plane", 256);
        return;
    }
    const auto* plugin = sim().plugins.find(inPlugin);
    // An unknown plugin yields empty strings in every buffer provided.
    copyOut(outName, plugin != nullptr ? plugin->name : "", 256);
    copyOut(outFilePath, plugin != nullptr ? plugin->path : "", 512);
    copyOut(outSignature, plugin != nullptr ? plugin->signature : "", 256);
    copyOut(outDescription, plugin != nullptr ? plugin->description : "", 256);
}

XPLM_API int XPLMIsPluginEnabled(XPLMPluginID inPluginID) {
    const auto* plugin = sim().plugins.find(inPluginID);
    return plugin != nullptr && plugin->enabled ? 1 : 0;
}

XPLM_API int XPLMEnablePlugin(XPLMPluginID inPluginID) {
    auto* plugin = sim().plugins.find(inPluginID);
    // Returns 1 only when the plugin exists and enable reports success.
    return plugin != nullptr && sim().plugins.enable(*plugin) ? 1 : 0;
}

XPLM_API void XPLMDisablePlugin(XPLMPluginID inPluginID) {
    if (auto* plugin = sim().plugins.find(inPluginID)) {
        sim().plugins.disable(*plugin);
    }
}

XPLM_API void XPLMSendMessageToPlugin(XPLMPluginID inPlugin, int inMessage, void* inParam) {
    // The sender is whichever plugin is current when the call is made.
    sim().sendMessage(xpsim::CurrentPlugin::id(), inPlugin, inMessage, inParam);
}

XPLM_API int XPLMHasFeature(const char* inFeature) {
    return inFeature != nullptr && knownFeature(inFeature) ? 1 : 0;
}

XPLM_API int XPLMIsFeatureEnabled(const char* inFeature) {
    if (inFeature == nullptr) {
        return 0;
    }
    // Features are tracked per calling plugin. Only names that this plugin set to on through
    // XPLMEnableFeature report 1.
    const auto& own = sim().features[xpsim::CurrentPlugin::id()];
    const auto it = own.find(inFeature);
    return it != own.end() && it->second ? 1 : 0;
}

XPLM_API void XPLMEnableFeature(const char* inFeature, int inEnable) {
    // Unknown feature names are ignored; the flag is stored for the calling plugin only.
    if (inFeature != nullptr && knownFeature(inFeature)) {
        sim().features[xpsim::CurrentPlugin::id()][inFeature] = inEnable != 0;
    }
}
