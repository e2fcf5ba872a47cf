#include "platform/sdapp/CompanionLaunch.h"

#include <nlohmann/json.hpp>

#include <fstream>

using nlohmann::json;

namespace {
const char* const kRegisterEvent = "registerPlugin";

// The application's own description as it hands it to every plugin it starts.
std::string applicationInfo(const std::string& pluginUuid) {
    return json{{"application", {{"font", ".AppleSystemUIFont"}, {"language", "en"}, {"platform", "linux"}}},
                {"plugin", {{"uuid", pluginUuid}, {"version", "1"}}},
                {"devices", json::array()}}
        .dump();
}

std::string textMember(const json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A Linux host starts only a plugin whose "OS" list names the "linux" platform.
bool namesLinux(const json& manifest) {
    const auto platforms = manifest.find("OS");
    if (platforms == manifest.end() || !platforms->is_array()) {
        return false;
    }
    for (const json& platform : *platforms) {
        if (platform.is_object() && textMember(platform, "Platform") == "linux") {
            return true;
        }
    }
    return false;
}
} // namespace

bool readCompanionManifest(const std::string& folder, CompanionManifest& manifest, std::string& error) {
    std::ifstream in(folder + "/manifest.json");
    if (!in) {
        error = "no manifest.json in " + folder;
        return false;
    }
    const json value = json::parse(in, nullptr, false);
    if (!value.is_object()) {
        error = folder + "/manifest.json is not a JSON object";
        return false;
    }
    if (!namesLinux(value)) {
        error = folder + "/manifest.json has no \"linux\" platform in its OS list: a Linux host refuses it";
        return false;
    }
    manifest.codePath = textMember(value, "CodePathLin");
    if (manifest.codePath.empty()) {
        manifest.codePath = textMember(value, "CodePath");
    }
    const auto actions = value.find("Actions");
    if (actions != value.end() && actions->is_array() && !actions->empty() && actions->front().is_object()) {
        manifest.actionUuid = textMember(actions->front(), "UUID");
        const auto encoder = actions->front().find("Encoder");
        if (encoder != actions->front().end() && encoder->is_object() &&
            !textMember(*encoder, "layout").empty()) {
            manifest.encoderLayout = textMember(*encoder, "layout");
        }
    }
    if (manifest.codePath.empty() || manifest.actionUuid.empty()) {
        error = folder + "/manifest.json names no CodePathLin or CodePath, or no action UUID";
        return false;
    }
    return true;
}

std::unique_ptr<ChildProcess>
startCompanion(const std::string& folder, const CompanionManifest& manifest, uint16_t applicationPort,
               const std::string& pluginUuid,
               const std::vector<std::pair<std::string, std::string>>& environment,
               const std::string& standardErrorFile) {
    return std::make_unique<ChildProcess>(
        folder + "/" + manifest.codePath,
        std::vector<std::string>{"-port", std::to_string(applicationPort), "-pluginUUID", pluginUuid,
                                 "-registerEvent", kRegisterEvent, "-info", applicationInfo(pluginUuid)},
        folder, environment, standardErrorFile);
}
