#include "xpsim/Simulator.h"

#include "xpsim/AircraftPosition.h"
#include "xpsim/CurrentPlugin.h"
#include "xpsim/SimulatorFiles.h"

namespace xpsim {

Simulator& Simulator::instance() {
    static Simulator simulator;
    return simulator;
}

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
    speechListener = nullptr;
    features.clear();
    aircraft.clear();
    frame = 0;
    root_.clear();
    CurrentPlugin::reset();
}

void Simulator::setRoot(const std::string& root) {
    root_ = root;
    if (!root_.empty() && root_.back() != '/') {
        root_ += '/';
    }
    const auto file = readDataRefsFile(root_ + "Resources/plugins/DataRefs.txt");
    for (const auto& definition : file.datarefs) {
        datarefs.defineSimulators(definition);
    }
    linkAircraftPosition();
    for (const auto& error : file.errors) {
        log.write("[xpsim] " + error + "\n");
    }
    for (const auto& definition : readCommandsFile(root_ + "Resources/plugins/Commands.txt")) {
        commands.create(definition.name, definition.description, XPLM_PLUGIN_XPLANE);
    }
}

void Simulator::forgetRegistrationsOf(XPLMPluginID plugin) {
    loops.removeAllOf(plugin);
    commands.removeHandlersOf(plugin);
    datarefs.unregisterAllOf(plugin);
    windows.removeAllOf(plugin);
    menus.removeAllOf(plugin);
}

void Simulator::sendMessage(XPLMPluginID from, XPLMPluginID to, int message, void* param) {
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
    if (entry == nullptr || entry->separator || !entry->enabled || entry->submenu != nullptr) {
        return;
    }
    if (Command* command = commands.fromHandle(entry->command)) {
        commands.once(*command);
        return;
    }
    if (menu.handler != nullptr) {
        const auto handler = menu.handler;
        void* menuRef = menu.menuRef;
        void* itemRef = entry->itemRef;
        CurrentPlugin::Scope scope(menu.owner);
        handler(menuRef, itemRef);
    }
}

} // namespace xpsim
