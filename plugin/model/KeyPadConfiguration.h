#pragma once
#include "plugin/model/KeyPadUnit.h"

#include <memory>
#include <string>
#include <vector>

constexpr int kKeyPadUnitCount = 8;

// One open keypad configuration file.
class KeyPadConfiguration {
  public:
    KeyPadConfiguration();
    ~KeyPadConfiguration();
    KeyPadConfiguration(const KeyPadConfiguration&) = delete;
    KeyPadConfiguration& operator=(const KeyPadConfiguration&) = delete;

    // The empty state with 8 new units; the snapshot and both paths stay.
    void reset();
    // Both the file path and the opened path.
    void setPath(const std::string& path);
    void releaseActiveCommands();

    KeyPadUnit& unit(int index) { return *units[static_cast<size_t>(index)]; }

    int JsonVersion = 0;
    std::string snapshot;
    std::vector<std::unique_ptr<KeyPadUnit>> units;
    std::string filePath;
    std::string openedPath;
};
