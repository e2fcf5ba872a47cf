#include "xpsim/PluginAdminInstructions.h"

#include <string>
#include <vector>

namespace xpsimtool {
namespace {

using Args = std::vector<std::string>;

XPLMPluginID pluginNamed(const xpsim::Host& host, const std::string& name) {
    for (XPLMPluginID id : host.pluginIds()) {
        if (host.pluginName(id) == name) {
            return id;
        }
    }
    return XPLM_NO_PLUGIN_ID;
}

// The plugin of that name, when it is in the other state than the one asked for.
XPLMPluginID pluginToSwitch(const xpsim::Host& host, const std::string& name, bool enable,
                            std::string& error) {
    const XPLMPluginID id = pluginNamed(host, name);
    if (id == XPLM_NO_PLUGIN_ID) {
        error = "no plugin named " + name + " is loaded";
    } else if (host.isPluginEnabled(id) == enable) {
        error = "the plugin " + name + " is already " + (enable ? "enabled" : "disabled");
        return XPLM_NO_PLUGIN_ID;
    }
    return id;
}

bool runDisablePlugin(ScenarioContext& context, const Args& args, std::string& error) {
    const XPLMPluginID id = pluginToSwitch(context.host, args[0], false, error);
    if (id == XPLM_NO_PLUGIN_ID) {
        return false;
    }
    context.host.disablePlugin(id);
    context.out << "disabled " << args[0] << std::endl;
    return true;
}

bool runEnablePlugin(ScenarioContext& context, const Args& args, std::string& error) {
    const XPLMPluginID id = pluginToSwitch(context.host, args[0], true, error);
    if (id == XPLM_NO_PLUGIN_ID) {
        return false;
    }
    context.out << (context.host.enablePlugin(id) ? "enabled " : "enable refused ") << args[0] << std::endl;
    return true;
}

} // namespace

void addPluginAdminInstructions(InstructionTable& table) {
    table["disable-plugin"] = {
        1,
        1,
        "disable-plugin NAME",
        "X-Plane's Plugin Admin disables the plugin NAME (XPluginDisable);\n"
        "                             until it is enabled nothing of it is called (no\n"
        "                             flight loop, no message); prints disabled NAME",
        nullptr,
        runDisablePlugin};
    table["enable-plugin"] = {1,
                              1,
                              "enable-plugin NAME",
                              "X-Plane's Plugin Admin enables the disabled plugin NAME again\n"
                              "                             (XPluginEnable); prints enabled NAME, or enable\n"
                              "                             refused NAME when it answers 0",
                              nullptr,
                              runEnablePlugin};
}

} // namespace xpsimtool
