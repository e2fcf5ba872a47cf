#pragma once
#include <functional>

// What loading, saving and switching keypad configurations ask of the plugin's top: its virtual
// keypad windows, everything that shows the configuration, the state an aircraft load starts
// without, and the key editor. The top installs the answers at start; an answer left empty does
// nothing (false for the editor's question).
struct ConfigurationServices {
    // The virtual keypad windows close before a configuration is read and open after it.
    std::function<void()> closeVirtualDevices;
    std::function<void()> openVirtualDevices;
    // The open virtual keypads offer the configuration's units anew.
    std::function<void()> refreshVirtualDeviceUnits;
    // After every change of the keypad model: the key LEDs and the virtual keypads follow it.
    std::function<void()> configurationChanged;
    // An aircraft's configuration starts to load: the custom strings and LED states start empty.
    std::function<void()> aircraftLoadStarting;
    // Whether the key editor is shown, and showing it: a good load shows it again when it was.
    std::function<bool()> isKeyEditorShown;
    std::function<void()> showKeyEditor;
};

void setConfigurationServices(ConfigurationServices services);
const ConfigurationServices& configurationServices();

// Runs one answer when it is installed.
void runConfigurationService(const std::function<void()>& answer);
