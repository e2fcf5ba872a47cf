#include "plugin/model/KeyPadConfigurationManager.h"

#include "plugin/core/KeyDispatch.h"
#include "plugin/core/Settings.h"

namespace {
KeyPadConfigurationManager*& instance() {
    static KeyPadConfigurationManager* manager = nullptr;
    return manager;
}
} // namespace

KeyPadConfigurationManager::KeyPadConfigurationManager() {
    delete instance();
    configurations.push_back(std::make_unique<KeyPadConfiguration>());
    instance() = this;
}

KeyPadConfigurationManager::~KeyPadConfigurationManager() {
    releaseActiveCommands();
    configurations.clear();
    if (instance() == this) {
        instance() = nullptr;
    }
}

KeyPadConfigurationManager* KeyPadConfigurationManager::getInstance() {
    if (instance() == nullptr) {
        new KeyPadConfigurationManager();
    }
    return instance();
}

bool KeyPadConfigurationManager::exists() {
    return instance() != nullptr;
}

void KeyPadConfigurationManager::destroyInstance() {
    delete instance();
}

KeyPadConfiguration& KeyPadConfigurationManager::getCurrentConfiguration() {
    if (configurations.empty()) {
        return fallbackConfiguration;
    }
    if (currentIndex < 0 || currentIndex >= getConfigurationCount()) {
        currentIndex = 0;
    }
    return *configurations[static_cast<size_t>(currentIndex)];
}

KeyPadConfiguration& KeyPadConfigurationManager::getMainConfiguration() {
    return configurations.empty() ? fallbackConfiguration : *configurations.front();
}

void KeyPadConfigurationManager::selectConfiguration(int index) {
    if (index < 0 || index >= getConfigurationCount()) {
        return;
    }
    WriteSettings(std::string());
    currentIndex = index;
    ReadSettings(std::string());
    notifyConfigurationChanged();
}

std::string KeyPadConfigurationManager::ConfigurationSettingsPath() {
    return settingsPathFor(getCurrentConfiguration().filePath);
}

void KeyPadConfigurationManager::releaseActiveCommands() {
    fallbackConfiguration.releaseActiveCommands();
    for (auto& configuration : configurations) {
        configuration->releaseActiveCommands();
    }
}

KeyPadUnit* getCurrentUnit(int unit) {
    return &KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().unit(unit);
}

int getUnitShiftState(int unit) {
    return getCurrentUnit(unit)->currentShift;
}

KeyPadKey* getCurrentKey(int unit, int layer, int key) {
    return &getCurrentUnit(unit)->key(layer, key);
}
