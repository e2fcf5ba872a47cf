/*
 * Holds the single keypad configuration manager in a function-local static pointer. The
 * constructor deletes any earlier instance and installs itself; the destructor clears the pointer
 * only if it still names itself. The manager keeps a list of configurations with a current index
 * held inside the list, a fallback configuration for when the list is empty, a lazily built
 * scratch unit, an image cache with one alias step, and 49 font labels. The free functions at the
 * end reach units and keys through the current configuration.
 */
#include "plugin/model/KeyPadConfigurationManager.h"

#include "plugin/model/FormulaList.h"

namespace {

KeyPadConfigurationManager*& instance() {
    static KeyPadConfigurationManager* manager = nullptr;
    return manager;
}

const char* const kFontFamilies[] = {"Roboto Bold",     "Roboto Regular", "Arrows",    "Fixed Width",
                                     "Combined Symbol", "7-Segment",      "14-Segment"};
// There are 7 families times 7 sizes, giving 49 labels. A label's index is family slot * 7 + size
// slot, so index 8 is "Roboto Regular 15".
const int kFontSizes[] = {12, 15, 20, 25, 30, 40, 50};

std::array<std::string, kKeyFontCount> buildFontLabels() {
    std::array<std::string, kKeyFontCount> labels;
    std::size_t index = 0;
    for (const char* family : kFontFamilies) {
        for (int size : kFontSizes) {
            labels[index++] = std::string(family) + " " + std::to_string(size);
        }
    }
    return labels;
}

const FormulaList& currentConfigurationFormulas() {
    // The current configuration is looked up on every call, so selecting another configuration
    // changes which formulas the formula list reads.
    return KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().formulas;
}

} // namespace

KeyPadConfigurationManager::KeyPadConfigurationManager() : fontLabels(buildFontLabels()) {
    // Deleting the old instance runs its destructor, which unhooks the formula source and clears
    // the pointer before this manager installs itself.
    delete instance();
    // Starting with one configuration makes current index 0 valid from the outset.
    configurations.push_back(std::make_unique<KeyPadConfiguration>());
    instance() = this;
    setFormulaListSource(currentConfigurationFormulas);
}

KeyPadConfigurationManager::~KeyPadConfigurationManager() {
    if (instance() == this) {
        // Only the manager that is still the instance unhooks the formula source, so a replaced
        // manager leaves its successor's hookup in place.
        setFormulaListSource(nullptr);
        instance() = nullptr;
    }
    configurations.clear();
    fallbackConfiguration.reset();
}

KeyPadConfigurationManager* KeyPadConfigurationManager::getInstance() {
    if (instance() == nullptr) {
        // The constructor stores itself in instance(), so the result of new need not be kept.
        new KeyPadConfigurationManager();
    }
    return instance();
}

bool KeyPadConfigurationManager::exists() {
    return instance() != nullptr;
}

void KeyPadConfigurationManager::destroyInstance() {
    // The destructor resets the pointer to null, so the next getInstance builds a fresh manager.
    delete instance();
}

KeyPadConfiguration& KeyPadConfigurationManager::getCurrentConfiguration() {
    if (configurations.empty()) {
        if (!fallbackConfiguration) {
            fallbackConfiguration = std::make_unique<KeyPadConfiguration>();
        }
        return *fallbackConfiguration;
    }
    // An out-of-range current index is repaired to 0 instead of failing.
    if (currentIndex < 0 || currentIndex >= getConfigurationCount()) {
        currentIndex = 0;
    }
    return *configurations[static_cast<size_t>(currentIndex)];
}

KeyPadConfiguration& KeyPadConfigurationManager::getMainConfiguration() {
    if (configurations.empty()) {
        return getCurrentConfiguration();
    }
    return *configurations.front();
}

KeyPadConfiguration* KeyPadConfigurationManager::getConfiguration(int index) {
    if (index < 0 || index >= getConfigurationCount()) {
        return nullptr;
    }
    return configurations[static_cast<size_t>(index)].get();
}

KeyPadConfiguration& KeyPadConfigurationManager::addConfiguration() {
    configurations.push_back(std::make_unique<KeyPadConfiguration>());
    return *configurations.back();
}

void KeyPadConfigurationManager::removeConfiguration(int index) {
    if (index < 0 || index >= getConfigurationCount()) {
        return;
    }
    configurations.erase(configurations.begin() + index);
    // With configurations 0..3 and current 2, removing 1 moves current to 1, which is the same
    // configuration. Removing the current 3 leaves 3 past the end, so it becomes 2. Removing a
    // current index that is not last keeps the index, which now names the next configuration.
    if (currentIndex > index || currentIndex >= getConfigurationCount()) {
        currentIndex = currentIndex > 0 ? currentIndex - 1 : 0;
    }
}

void KeyPadConfigurationManager::selectConfiguration(int index) {
    if (index < 0 || index >= getConfigurationCount()) {
        return;
    }
    currentIndex = index;
}

std::vector<KeyPadConfiguration*> KeyPadConfigurationManager::openConfigurations() {
    std::vector<KeyPadConfiguration*> open;
    // When a fallback exists it is listed first.
    if (fallbackConfiguration) {
        open.push_back(fallbackConfiguration.get());
    }
    for (auto& configuration : configurations) {
        open.push_back(configuration.get());
    }
    return open;
}

KeyPadUnit& KeyPadConfigurationManager::scratchUnit() {
    if (!scratch) {
        scratch = std::make_unique<KeyPadUnit>();
    }
    return *scratch;
}

ImageReference* KeyPadConfigurationManager::findImage(const std::string& cacheKey) {
    auto found = cachedImages.find(cacheKey);
    if (found != cachedImages.end()) {
        return &found->second;
    }
    const auto alias = imageAliases.find(cacheKey);
    if (alias == imageAliases.end()) {
        return nullptr;
    }
    // Only one alias step is taken; an alias that points to another alias is not followed.
    found = cachedImages.find(alias->second);
    return found != cachedImages.end() ? &found->second : nullptr;
}

const std::string& KeyPadConfigurationManager::getFontLabel(int index) const {
    // A static empty string keeps the returned reference valid for indexes outside 0..48.
    static const std::string none;
    if (index < 0 || index >= kKeyFontCount) {
        return none;
    }
    return fontLabels[static_cast<size_t>(index)];
}

KeyPadUnit* getCurrentUnit(int unit) {
    // This goes through the non-const accessor, so the first call for a unit builds it.
    return &KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().unit(unit);
}

int getUnitShiftState(int unit) {
    return getCurrentUnit(unit)->currentShift;
}

KeyPadKey* getCurrentKey(int unit, int layer, int key) {
    return &getCurrentUnit(unit)->key(layer, key);
}
