/*
 * Tracks the plugin on whose behalf code runs. A Scope sets a plugin for its lifetime and restores
 * the previous one on destruction, so scopes nest; outside every scope, id() answers the default.
 */
#include "xpsim/CurrentPlugin.h"

namespace xpsim {
namespace {
XPLMPluginID activePlugin = XPLM_NO_PLUGIN_ID;
bool scopeActive = false;
XPLMPluginID defaultId = XPLM_NO_PLUGIN_ID;
} // namespace

XPLMPluginID CurrentPlugin::id() {
    return scopeActive ? activePlugin : defaultId;
}

void CurrentPlugin::setDefault(XPLMPluginID plugin) {
    defaultId = plugin;
}

XPLMPluginID CurrentPlugin::defaultPlugin() {
    return defaultId;
}

CurrentPlugin::Scope::Scope(XPLMPluginID plugin) : previous_(activePlugin), previousActive_(scopeActive) {
    activePlugin = plugin;
    scopeActive = true;
}

CurrentPlugin::Scope::~Scope() {
    activePlugin = previous_;
    scopeActive = previousActive_;
}

void CurrentPlugin::reset() {
    activePlugin = XPLM_NO_PLUGIN_ID;
    scopeActive = false;
    defaultId = XPLM_NO_PLUGIN_ID;
}

} // namespace xpsim
