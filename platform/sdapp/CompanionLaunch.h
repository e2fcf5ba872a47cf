#pragma once
#include "platform/sdapp/ChildProcess.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a Linux Stream Deck host takes from a plugin folder's manifest.json: the program to start
// (CodePathLin, else CodePath, inside the folder), the UUID of its first action, which every
// event names, and the layout that action's dials show until the plugin sets another (its
// Encoder's "layout", else the host's own "$X1").
struct CompanionManifest {
    std::string codePath;
    std::string actionUuid;
    std::string encoderLayout = "$X1";
};

// False with the reason when the manifest is missing, lacks either member, or (as a Linux host
// refuses it) has no "linux" platform in its "OS" list.
bool readCompanionManifest(const std::string& folder, CompanionManifest& manifest, std::string& error);

// Starts the folder's program in the folder, as the application does, with its four argument
// pairs: -port (the application's WebSocket), -pluginUUID, -registerEvent and -info; its standard
// error in a file when one is named.
std::unique_ptr<ChildProcess>
startCompanion(const std::string& folder, const CompanionManifest& manifest, uint16_t applicationPort,
               const std::string& pluginUuid,
               const std::vector<std::pair<std::string, std::string>>& environment,
               const std::string& standardErrorFile = "");
