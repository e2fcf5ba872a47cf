#pragma once

// Plugins > Tovenal: the submenu that opens the plugin's windows and runs its maintenance actions.
// Built at start (with the numeric window's text emptied) and taken away at stop.
void createPluginMenu();
void destroyPluginMenu();
// Item refcons in menu order.
enum PluginMenuItem {
    kMenuOpenVirtualDevices = 0,
    kMenuReloadConfiguration = 1,
    kMenuReloadImages = 2,
    kMenuXTouchEditor = 3,
    kMenuConfigurationEditor = 4,
    kMenuStreamDeckEditor = 5,
    kMenuFinder = 6,
    kMenuSettings = 7,
    kMenuAbout = 8,
};
void runPluginMenuItem(int item);
