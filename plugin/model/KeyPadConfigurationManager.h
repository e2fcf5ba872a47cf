#pragma once
#include "plugin/model/Formula.h"
#include "plugin/model/ImageReference.h"
#include "plugin/model/KeyPadConfiguration.h"
#include "plugin/model/ManagerBase.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr int kKeyFontCount = 49;

// The process-wide holder of the open keypad configurations, one of them current, with the
// image store, the include files found on disk and the editors' clipboards. A manager
// constructed by any path becomes the instance (deleting an earlier one); its destructor clears
// the instance. Main thread only.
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

    // Keypad expressive commands live in each configuration: none here.
    std::vector<ExpressiveCommand*> getExpressiveCommands() override { return {}; }

    // The configuration at the current index, or the fallback while the list is empty.
    KeyPadConfiguration& getCurrentConfiguration();
    // Configuration 0, or the fallback while the list is empty.
    KeyPadConfiguration& getMainConfiguration();
    int getConfigurationCount() const { return static_cast<int>(configurations.size()); }
    int getCurrentIndex() const { return currentIndex; }
    // Null for an index outside the list.
    KeyPadConfiguration* getConfiguration(int index);
    // Appends a new empty configuration and returns it.
    KeyPadConfiguration& addConfiguration();
    // Closes a configuration (its held commands end); the current index stays inside the list.
    void removeConfiguration(int index);

    // Makes the index current; an index outside the list is ignored. Switching the settings with
    // it is the configuration files' part (switchToConfiguration).
    void selectConfiguration(int index);

    // Every open configuration, the fallback too when there is one.
    std::vector<KeyPadConfiguration*> openConfigurations();

    // The editors' scratch unit, created (reset) on first use.
    KeyPadUnit& scratchUnit();

    // The cached image of a cache key, taking one alias step; null when there is none.
    ImageReference* findImage(const std::string& cacheKey);

    // The display name of key font 0..48 ("Roboto Bold 12" .. "14-Segment 50"); "" outside.
    const std::string& getFontLabel(int index) const;
    const std::array<std::string, kKeyFontCount>& getFontLabels() const { return fontLabels; }

    bool spareFlag = false;
    bool copyPasteMode = false;
    std::vector<Formula> formulaCopyBuffer;
    std::vector<std::string> availableIncludeFiles;
    std::map<std::string, std::vector<ImageReference>> imageFilesByFolder;
    std::map<std::string, ImageReference> cachedImages;
    std::map<std::string, std::string> imageAliases;
    std::map<std::string, ImageReference*> imageFilesByPath; // into imageFilesByFolder

  private:
    std::vector<std::unique_ptr<KeyPadConfiguration>> configurations;
    // Rarely needed: created when the list is first found empty.
    std::unique_ptr<KeyPadConfiguration> fallbackConfiguration;
    int currentIndex = 0;
    std::array<std::string, kKeyFontCount> fontLabels;
    std::unique_ptr<KeyPadUnit> scratch;
};

// Unit u of the current configuration; callers pass 0 to 7.
KeyPadUnit* getCurrentUnit(int unit);
int getUnitShiftState(int unit);
KeyPadKey* getCurrentKey(int unit, int layer, int key);
