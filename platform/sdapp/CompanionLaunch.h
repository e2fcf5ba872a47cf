#pragma once
#include "platform/sdapp/ChildProcess.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a Linux Stream Deck host takes from a plugin folder's manifest.json: the program to start
// (CodePathLin, else CodePath, inside the folder) and the UUID of its first action, which every
// event names.
struct CompanionManifest {
    std::string codePath;
    std::string actionUuid;
};

// False with the reason when the manifest is missing, lacks either member, or (as a Linux host
// refuses it) has no "linux" platform in its "OS" list.
bool readCompanionManifest(const std::string& folder, CompanionManifest& manifest, std::string& error);

// Starts the folder's program in the folder, as the application does, with its four argument
// pairs: -port (the application's WebSocket), -pluginUUID, -registerEvent and -info.
std::unique_ptr<ChildProcess>
startCompanion(const std::string& folder, const CompanionManifest& manifest, uint16_t applicationPort,
               const std::string& pluginUuid,
               const std::vector<std::pair<std::string, std::string>>& environment);
