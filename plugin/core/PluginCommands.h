#pragma once
#include "plugin/core/NumericEntry.h"

#include "XPLMUtilities.h"

#include <string>

// The plugin's 100 commands, all handled by onPluginCommand with their index as refcon: the
// numeric keypad, shift states, reload, virtual keypads, editors, the teleporter and the 50
// legacy numeric slots ("Set_Sim_Variable_%d").

constexpr int kPluginCommandCount = 100;
constexpr int kNamedPluginCommandCount = 50;
constexpr int kReloadConfigurationCommand = 16;

struct PluginCommandName {
    std::string name;
    std::string description;
};

// Name and description of command 0..99.
PluginCommandName pluginCommandName(int index);

// Creates the commands (again after a disable) and registers the one handler for each.
void registerPluginCommands();
// Unregisters the handler of every created command; the commands themselves stay.
void unregisterPluginCommands();
XPLMCommandRef getPluginCommand(int index);

int onPluginCommand(XPLMCommandRef command, XPLMCommandPhase phase, void* refcon);

int getGlobalShiftState();
void setGlobalShiftState(int state);
// Inverts the global shift state, gives it to all 8 units and refreshes every LED.
void toggleGlobalShift();
