#pragma once
#include "XPLMPlugin.h"
#include "xpsim/Host.h"

// The plugin's five entry points, for a test or benchmark that runs the whole plugin in the
// simulated X-Plane.
inline xpsim::PluginEntryPoints tovenalEntryPoints() {
    xpsim::PluginEntryPoints entry;
    entry.start = XPluginStart;
    entry.stop = XPluginStop;
    entry.enable = XPluginEnable;
    entry.disable = XPluginDisable;
    entry.receiveMessage = XPluginReceiveMessage;
    return entry;
}
