#include "plugin/core/ExpressiveCommandLookup.h"

#include "plugin/model/ExpressiveCommand.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/streamdeck/StreamDeckManager.h"

void collectExpressiveCommands(std::vector<ExpressiveCommand*>& commands) {
    commands = StreamDeckManager::getInstance()->getExpressiveCommands();
    for (ExpressiveCommand& command :
         KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().expressiveCommands) {
        commands.push_back(&command);
    }
}

void collectOpenExpressiveCommands(std::vector<ExpressiveCommand*>& commands) {
    commands.clear();
    if (StreamDeckManager::exists()) {
        commands = StreamDeckManager::getInstance()->getExpressiveCommands();
    }
    if (!KeyPadConfigurationManager::exists()) {
        return;
    }
    for (KeyPadConfiguration* configuration :
         KeyPadConfigurationManager::getInstance()->openConfigurations()) {
        for (ExpressiveCommand& command : configuration->expressiveCommands) {
            commands.push_back(&command);
        }
    }
}

ExpressiveCommand* findExpressiveCommand(const std::string& name) {
    std::vector<ExpressiveCommand*> commands;
    collectExpressiveCommands(commands);
    for (ExpressiveCommand* command : commands) {
        if (command->Name == name) {
            return command;
        }
    }
    return nullptr;
}
