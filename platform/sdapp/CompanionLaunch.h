#pragma once
#include "platform/sdapp/ChildProcess.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// What the Stream Deck application takes from a plugin folder's manifest.json: the program to
// start (CodePath, inside the folder) and the UUID of its first action, which every event names.
struct CompanionManifest {
    std::string codePath;
    std::string actionUuid;
};

// False with the reason when the manifest is missing or lacks either member.
bool readCompanionManifest(const std::string& folder, CompanionManifest& manifest, std::string& error);

// Starts the folder's program in the folder, as the application does, with its four argument
// pairs: -port (the application's WebSocket), -pluginUUID, -registerEvent and -info.
std::unique_ptr<ChildProcess>
startCompanion(const std::string& folder, const CompanionManifest& manifest, uint16_t applicationPort,
               const std::string& pluginUuid,
               const std::vector<std::pair<std::string, std::string>>& environment);
