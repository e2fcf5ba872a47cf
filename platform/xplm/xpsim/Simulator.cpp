/*
 * Implements the Simulator singleton that owns every registry: loops, windows, menus, commands,
 * datarefs, plugins and the log. It ties them together for setup, teardown, reporting and routing.
 * setRoot loads the simulator's own datarefs and commands from the root folder and logs any parse
 * errors. reset returns every part to its empty state. Other methods find or remove everything one
 * plugin registered, label plugins, route messages and run menu clicks.
 */
#include "xpsim/Simulator.h"

#include "xpsim/AircraftPosition.h"
#include "xpsim/CurrentPlugin.h"
#include "xpsim/SimulatorFiles.h"

#include <filesystem>

namespace xpsim {

Simulator& Simulator::instance() {
    static Simulator simulator;
    return simulator;
}

// This clears all registries, restores the graphics, screen and frame defaults, and silences the
// log, so a fresh setRoot can follow.
void Simulator::reset() {
    loops.clear();
    windows.clear();
    menus.clear();
    commands.clear();
    datarefs.clear();
    plugins.clear();
    navaids.reset();
    graphics = Graphics{};
    screen = Screen{};
    localFrame = LocalFrame{};
    log.clear();
    log.setEcho(false);
    log.setLineListener(nullptr);
    spoken.clear();
    duplicates.clear();
    speechListener = nullptr;
    features.clear();
    aircraft.clear();
    frame = 0;
    root_.clear();
    CurrentPlugin::reset();
}

void Simulator::setRoot(const std::string& root) {
    root_ = root;
    // A trailing slash is added, so '/tmp/x' becomes '/tmp/x/' and the Resources paths below join
    // correctly.
    if (!root_.empty() && root_.back() != '/') {
        root_ += '/';
    }
    const auto file = readDataRefsFile(root_ + "Resources/plugins/DataRefs.txt");
    for (const auto& definition : file.datarefs) {
        datarefs.defineSimulators(definition);
    }
    // This runs after the dataref definitions are in place.
    linkAircraftPosition();
    for (const auto& error : file.errors) {
        log.write("[xpsim] " + error + "\n");
    }
    std::vector<std::string> commandErrors;
    for (const auto& definition : readCommandsFile(root_ + "Resources/plugins/Commands.txt", &commandErrors)) {
        commands.create(definition.name, definition.description, XPLM_PLUGIN_XPLANE);
    }
    for (const auto& error : commandErrors) {
        log.write("[xpsim] " + error + "\n");
    }
}

void Simulator::forgetRegistrationsOf(XPLMPluginID plugin) {
    loops.removeAllOf(plugin);
    commands.removeHandlersOf(plugin);
    datarefs.unregisterAllOf(plugin);
    windows.removeAllOf(plugin);
    menus.removeAllOf(plugin);
}

std::vector<std::string> Simulator::registrationsOf(XPLMPluginID plugin) const {
    // The list starts with one 'flight loop' entry per loop the plugin owns, followed by named
    // command, dataref, window and menu entries.
    std::vector<std::string> found(loops.allOf(plugin).size(), "flight loop");
    for (const std::string& name : commands.namesHandledBy(plugin)) {
        found.push_back("command handler " + name);
    }
    for (const std::string& name : datarefs.namesServedBy(plugin)) {
        found.push_back("dataref " + name);
    }
    for (const std::string& title : windows.titlesOf(plugin)) {
        found.push_back("window " + title);
    }
    for (const std::string& menu : menus.describeAllOf(plugin)) {
        found.push_back(menu);
    }
    return found;
}

std::string Simulator::pluginLabel(XPLMPluginID plugin) const {
    const Plugin* record = plugins.find(plugin);
    if (record == nullptr) {
        return "plugin " + std::to_string(plugin);
    }
    // A plugin with no reported name is labelled by its file stem, so '/p/plugins/nav.xpl' gives
    // 'nav'.
    return record->name.empty() ? std::filesystem::path(record->path).stem().string() : record->name;
}

void Simulator::reportDuplicate(XPLMPluginID plugin, const std::string& what) {
    duplicates.push_back(pluginLabel(plugin) + " registered " + what + " a second time");
    log.write("[xpsim] " + duplicates.back() + "\n");
}

void Simulator::sendMessage(XPLMPluginID from, XPLMPluginID to, int message, void* param) {
    // A specific id sends to that plugin only, and an unknown id sends nothing. XPLM_NO_PLUGIN_ID
    // broadcasts to every plugin, and deliver skips those that are not enabled.
    if (to != XPLM_NO_PLUGIN_ID) {
        if (Plugin* target = plugins.find(to)) {
            plugins.deliver(*target, from, message, param);
        }
        return;
    }
    for (Plugin* target : plugins.all()) {
        plugins.deliver(*target, from, message, param);
    }
}

void Simulator::clickMenuItem(Menu& menu, int index) {
    const MenuItem* entry = menus.item(menu, index);
    // Separators, disabled items and submenu parents ignore clicks.
    if (entry == nullptr || entry->separator || !entry->enabled || entry->submenu != nullptr) {
        return;
    }
    // An item bound to a command runs that command once in place of the menu handler.
    if (Command* command = commands.fromHandle(entry->command)) {
        commands.once(*command);
        return;
    }
    if (menu.handler != nullptr) {
        const auto handler = menu.handler;
        void* menuRef = menu.menuRef;
        void* itemRef = entry->itemRef;
        // The handler runs as the menu's owner plugin.
        CurrentPlugin::Scope scope(menu.owner);
        handler(menuRef, itemRef);
    }
}

} // namespace xpsim
