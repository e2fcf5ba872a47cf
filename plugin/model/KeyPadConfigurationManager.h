#pragma once
#include "plugin/model/KeyPadConfiguration.h"
#include "plugin/model/ManagerBase.h"

#include <memory>
#include <string>
#include <vector>

// The process-wide holder of the open keypad configurations, one of them current. A manager
// constructed by any path becomes the instance; its destructor clears the instance.
class KeyPadConfigurationManager : public ManagerBase {
  public:
    KeyPadConfigurationManager();
    ~KeyPadConfigurationManager() override;
    KeyPadConfigurationManager(const KeyPadConfigurationManager&) = delete;
    KeyPadConfigurationManager& operator=(const KeyPadConfigurationManager&) = delete;

    // The instance, created on first use.
    static KeyPadConfigurationManager* getInstance();
    static bool exists();
    static void destroyInstance();

    // The configuration at the current index, or the fallback while the list is empty.
    KeyPadConfiguration& getCurrentConfiguration();
    // Configuration 0, or the fallback while the list is empty.
    KeyPadConfiguration& getMainConfiguration();
    int getConfigurationCount() const { return static_cast<int>(configurations.size()); }
    int getCurrentIndex() const { return currentIndex; }

    // Writes the outgoing configuration's settings, makes the index current and reads its
    // settings; an index past the end is ignored.
    void selectConfiguration(int index);

    // Settings file beside the current configuration's file.
    std::string ConfigurationSettingsPath();

    // Ends the begun commands of every open configuration's keys.
    void releaseActiveCommands();

  private:
    std::vector<std::unique_ptr<KeyPadConfiguration>> configurations;
    KeyPadConfiguration fallbackConfiguration;
    int currentIndex = 0;
};

// Unit u of the current configuration; callers pass 0 to 7.
KeyPadUnit* getCurrentUnit(int unit);
int getUnitShiftState(int unit);
KeyPadKey* getCurrentKey(int unit, int layer, int key);
