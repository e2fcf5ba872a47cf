#include "plugin/streamdeck/StreamDeckManager.h"

namespace {
StreamDeckManager*& instance() {
    static StreamDeckManager* manager = nullptr;
    return manager;
}
} // namespace

StreamDeckManager::StreamDeckManager() {
    delete instance();
    instance() = this;
    queueText("{Hello}");
}

StreamDeckManager::~StreamDeckManager() {
    if (instance() == this) {
        instance() = nullptr;
    }
}

StreamDeckManager* StreamDeckManager::getInstance() {
    if (instance() == nullptr) {
        new StreamDeckManager();
    }
    return instance();
}

bool StreamDeckManager::exists() {
    return instance() != nullptr;
}

void StreamDeckManager::destroyInstance() {
    delete instance();
}

void StreamDeckManager::poll() {}

bool StreamDeckManager::queueText(const std::string& text) {
    outgoing.push_back(text);
    return false;
}

void StreamDeckManager::requestFullRefresh() {
    sentImageNumbers.clear();
    fullUpdate = true;
}

void StreamDeckManager::resetAllDeviceContexts() {
    // No device registry yet: no context has been announced, so none is bound.
}

std::vector<ExpressiveCommand*> StreamDeckManager::getExpressiveCommands() {
    std::vector<ExpressiveCommand*> commands;
    commands.reserve(configuration.expressiveCommands.size());
    for (ExpressiveCommand& command : configuration.expressiveCommands) {
        commands.push_back(&command);
    }
    return commands;
}
