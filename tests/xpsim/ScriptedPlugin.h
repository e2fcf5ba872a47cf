/*
 * Lets a test link several scripted plugins into one process. scriptedPlugin<N> stores a
 * PluginScript in the static slot of ScriptSlot<N> and returns that slot's five functions as
 * xpsim::PluginEntryPoints. Each entry point runs its part of the script only when that part is
 * set. A slot's script must therefore be given before its plugin starts, and calling
 * scriptedPlugin again with the same N replaces the script behind entry points handed out earlier.
 */
#pragma once
// Small plugins linked into a test: each slot N gives five real entry points that run the
// lambdas of the script given to it.
#include "XPLMPlugin.h"
#include "xpsim/Plugins.h"

#include <cstdio>
#include <functional>
#include <string>

struct PluginScript {
    std::string name = "Scripted";
    std::string signature = "xpsim.test.scripted";
    std::function<void()> start;
    std::function<void()> enable;
    std::function<void()> disable;
    std::function<void()> stop;
    std::function<void(XPLMPluginID from, int message, void* param)> message;
    bool refuseStart = false;
    bool refuseEnable = false;
};

template <int N> struct ScriptSlot {
    static inline PluginScript script;

    // Each of the three buffers is taken to hold 256 bytes; snprintf cuts a longer name or
    // signature there.
    static int start(char* name, char* signature, char* description) {
        std::snprintf(name, 256, "%s", script.name.c_str());
        std::snprintf(signature, 256, "%s", script.signature.c_str());
        std::snprintf(description, 256, "%s", "a plugin of the xpsim tests");
        if (script.start) {
            script.start();
        }
        // The script's start runs even when refuseStart then refuses the start.
        return script.refuseStart ? 0 : 1;
    }
    static int enable() {
        if (script.enable) {
            script.enable();
        }
        return script.refuseEnable ? 0 : 1;
    }
    static void disable() {
        if (script.disable) {
            script.disable();
        }
    }
    static void stop() {
        if (script.stop) {
            script.stop();
        }
    }
    static void receive(XPLMPluginID from, int message, void* param) {
        if (script.message) {
            script.message(from, message, param);
        }
    }
};

template <int N> xpsim::PluginEntryPoints scriptedPlugin(PluginScript script) {
    ScriptSlot<N>::script = std::move(script);
    return {&ScriptSlot<N>::start, &ScriptSlot<N>::stop, &ScriptSlot<N>::enable, &ScriptSlot<N>::disable,
            &ScriptSlot<N>::receive};
}
