/*
 * Parses the application's command line into four values and reports the first one that is missing
 * or malformed. It then reads the UI language from the info JSON, builds the connection, and hands
 * it to the plugin before running it.
 */
#include "platform/esd/ESDMain.h"

#include "platform/esd/ESDBasePlugin.h"
#include "platform/esd/ESDConnectionManager.h"
#include "platform/esd/ESDLocalizer.h"
#include "platform/esd/ESDLogger.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {
struct Arguments {
    int port = 0;
    std::string pluginUUID;
    std::string registerEvent;
    std::string info;
};

// A decimal port from 1 to 65535; 0 for anything else.
int portNumber(const std::string& text) {
    // At most five digits keeps the value below 100000, so the int can't overflow: "8080" gives
    // 8080, while "70000" and "80a" give 0.
    if (text.empty() || text.size() > 5) {
        return 0;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    return value <= 65535 ? value : 0;
}

Arguments readArguments(int argc, const char* const argv[]) {
    Arguments arguments;
    // Reads flag/value pairs starting at argv[1]. Unknown flags are skipped, and a repeated flag
    // keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "-port") {
            arguments.port = portNumber(value);
        } else if (flag == "-pluginUUID") {
            arguments.pluginUUID = value;
        } else if (flag == "-registerEvent") {
            arguments.registerEvent = value;
        } else if (flag == "-info") {
            arguments.info = value;
        }
    }
    return arguments;
}

// Returns "en" when the info is not JSON or has no string application.language.
std::string languageOf(const std::string& info) {
    const nlohmann::json document = nlohmann::json::parse(info, nullptr, false);
    if (document.is_object() && document.contains("application") && document["application"].is_object()) {
        const nlohmann::json& application = document["application"];
        if (application.contains("language") && application["language"].is_string()) {
            return application["language"].get<std::string>();
        }
    }
    return "en";
}

// Only the first problem is logged, checked in the order port, UUID, register event, info.
bool argumentsValid(const Arguments& arguments) {
    ESDLogger* log = ESDLogger::Get();
    if (arguments.port == 0) {
        log->LogMessage("Invalid port number");
    } else if (arguments.pluginUUID.empty()) {
        log->LogMessage("Invalid plugin UUID");
    } else if (arguments.registerEvent.empty()) {
        log->LogMessage("Invalid registerEvent");
    } else if (arguments.info.empty()) {
        log->LogMessage("Invalid info");
    } else {
        return true;
    }
    return false;
}
} // namespace

int esd_main(int argc, const char* const argv[], ESDBasePlugin* plugin) {
    // Nine is the program name plus four flag/value pairs.
    if (argc != 9) {
        ESDLogger::Get()->LogMessage("Invalid number of parameters {} instead of 9", argc);
        return 1;
    }
    const Arguments arguments = readArguments(argc, argv);
    if (!argumentsValid(arguments)) {
        return 1;
    }
    // Translations are loaded before the connection exists, so they are in place for the first
    // event.
    ESDLocalizer::Initialize(languageOf(arguments.info));
    auto connection = std::make_shared<ESDConnectionManager>(arguments.port, arguments.pluginUUID,
                                                             arguments.registerEvent, arguments.info, plugin);
    // The plugin gets the connection before Run, so it can send requests from the first event it
    // handles.
    plugin->SetConnectionManager(connection);
    return connection->Run() ? 0 : 1;
}
