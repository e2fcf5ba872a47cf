#include "plugin/model/KeyPadConfiguration.h"

namespace {
std::vector<std::unique_ptr<KeyPadUnit>> newUnits() {
    std::vector<std::unique_ptr<KeyPadUnit>> units;
    for (int i = 0; i < kKeyPadUnitCount; ++i) {
        units.push_back(std::make_unique<KeyPadUnit>());
    }
    return units;
}
} // namespace

KeyPadConfiguration::KeyPadConfiguration() : units(newUnits()) {}

KeyPadConfiguration::~KeyPadConfiguration() {
    releaseActiveCommands();
}

void KeyPadConfiguration::reset() {
    releaseActiveCommands();
    JsonVersion = 0;
    units = newUnits();
}

void KeyPadConfiguration::setPath(const std::string& path) {
    filePath = path;
    openedPath = path;
}

void KeyPadConfiguration::releaseActiveCommands() {
    for (auto& u : units) {
        u->releaseActiveCommands();
    }
}
