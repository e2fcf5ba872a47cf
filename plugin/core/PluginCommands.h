#pragma once
#include "XPLMUtilities.h"

#include <string>

// The plugin's 100 commands, all handled by onPluginCommand with their index as refcon, and the
// state they edit: the numeric buffer and the global shift state.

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

constexpr size_t kNumericBufferSize = 17;
// The typed number: at most 16 characters of "0123456789.-".
char* getNumericBuffer();
void clearNumericBuffer();

int getGlobalShiftState();
void setGlobalShiftState(int state);
