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

std::vector<ExpressiveCommand*> StreamDeckManager::getExpressiveCommands() {
    return {};
}
