#pragma once
#include "xpsim/CommandRegistry.h"
#include "xpsim/DataRefRegistry.h"
#include "xpsim/FlightLoops.h"
#include "xpsim/Graphics.h"
#include "xpsim/LogBook.h"
#include "xpsim/Menus.h"
#include "xpsim/NavDatabase.h"
#include "xpsim/Plugins.h"
#include "xpsim/Screen.h"
#include "xpsim/Windows.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace xpsim {

// The whole simulated X-Plane of this process: the SDK functions are global, so is this.
// xpsim::Host is the way tests and the xpsim program drive it.
class Simulator {
  public:
    static Simulator& instance();

    // Forgets everything: datarefs, commands, loops, plugins, windows, menus, records.
    void reset();
    // Sets the X-Plane folder (ending in '/') and creates the simulator's datarefs and commands
    // from its Resources/plugins/DataRefs.txt and Commands.txt.
    void setRoot(const std::string& root);
    const std::string& root() const { return root_; }

    // Drops what a stopped plugin left registered: loops, handlers, accessors, windows, menus.
    void forgetRegistrationsOf(XPLMPluginID plugin);
    // What the plugin has registered, one description each: "flight loop", "command handler
    // NAME", "dataref NAME", "window TITLE", "menu NAME", "menu item MENU/NAME".
    std::vector<std::string> registrationsOf(XPLMPluginID plugin) const;
    // A registration the plugin already holds, made again (a command handler, a dataref
    // accessor, a flight loop, a menu): logged as "[xpsim] PLUGIN registered WHAT a second
    // time" and kept in duplicates.
    void reportDuplicate(XPLMPluginID plugin, const std::string& what);
    // The plugin's name, or its file's name while it has none (during its start).
    std::string pluginLabel(XPLMPluginID plugin) const;
    void sendMessage(XPLMPluginID from, XPLMPluginID to, int message, void* param);
    void clickMenuItem(Menu& menu, int index);

    DataRefRegistry datarefs;
    CommandRegistry commands;
    FlightLoops loops;
    Plugins plugins;
    Windows windows;
    Menus menus;
    NavDatabase navaids;
    Graphics graphics;
    Screen screen;
    LocalFrame localFrame;
    LogBook log;
    std::vector<std::string> spoken;
    std::vector<std::string> duplicates;                    // "PLUGIN registered WHAT a second time"
    std::function<void(const std::string&)> speechListener; // told each text as it is spoken
    std::map<XPLMPluginID, std::map<std::string, bool>> features;
    std::string aircraft; // the user's aircraft file, relative to the root
    int64_t frame = 0;    // frames run so far

  private:
    std::string root_;
};

inline Simulator& sim() {
    return Simulator::instance();
}

} // namespace xpsim
