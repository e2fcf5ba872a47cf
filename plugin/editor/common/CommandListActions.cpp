#include "plugin/editor/common/CommandListActions.h"

#include "plugin/editor/EditorServices.h"
#include "plugin/model/ExpressiveCommand.h"

#include "XPLMUtilities.h"

#include <algorithm>

namespace {

bool hasXPlaneHandle(int mode) {
    return mode != kModeSystem && mode != kModeExpressive;
}

void lookUpHandle(KeyCommand& command) {
    command.handle = hasXPlaneHandle(command.mode) ? XPLMFindCommand(command.name.c_str()) : nullptr;
}

bool isUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

bool expressiveCommandExists(const std::string& name) {
    const std::vector<ExpressiveCommand*> commands = editorExpressiveCommands();
    return std::any_of(commands.begin(), commands.end(),
                       [&](const ExpressiveCommand* command) { return command->Name == name; });
}

} // namespace

void addEditorCommand(std::vector<KeyCommand>& commands) {
    commands.emplace_back(nullptr, std::string(), kModeContinuous);
}

void deleteEditorCommand(std::vector<KeyCommand>& commands, std::size_t index) {
    if (index >= commands.size()) {
        return;
    }
    commands.erase(commands.begin() + static_cast<std::ptrdiff_t>(index));
}

void renameEditorCommand(KeyCommand& command, const std::string& name) {
    command.name = name;
    lookUpHandle(command);
}

void setEditorCommandMode(KeyCommand& command, int mode) {
    if (mode < 0 || mode >= kCommandModeCount) {
        return;
    }
    command.mode = mode;
    lookUpHandle(command);
}

std::string commandCheckText(const KeyCommand& command) {
    if (command.name.empty() || command.mode == kModeSystem) {
        return std::string();
    }
    if (command.mode == kModeExpressive) {
        return expressiveCommandExists(command.name) ? std::string() : "Expressive Command not found";
    }
    return command.handle == nullptr ? "Command not found" : std::string();
}

std::string limitTypedText(const std::string& typed, std::size_t previousSize, std::size_t limit) {
    const std::size_t allowed = std::max(limit, previousSize);
    if (typed.size() <= allowed) {
        return typed;
    }
    std::size_t cut = allowed;
    while (cut > 0 && isUtf8Continuation(typed[cut])) {
        --cut;
    }
    return typed.substr(0, cut);
}
