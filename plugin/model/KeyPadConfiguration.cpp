/*
 * Implements deep copy, reset and lazily built units for a keypad configuration. Unit slots stay
 * null until the non-const unit(index) builds them, and copying clones built units while leaving
 * null slots null. The destructor, assignment and resetAllButUnits each first drop what the
 * formula dataref usage holds for this configuration. reset clears the other fields and then
 * resets the built units in place.
 */
#include "plugin/model/KeyPadConfiguration.h"

#include "plugin/base/NeverDestroyed.h"
#include "plugin/model/FormulaDatarefUsage.h"

#include <cstdio>

namespace {

std::vector<std::unique_ptr<KeyPadUnit>> copyUnits(const std::vector<std::unique_ptr<KeyPadUnit>>& source) {
    std::vector<std::unique_ptr<KeyPadUnit>> units;
    for (const auto& u : source) {
        // A null source slot stays null, so a copy never builds units the original never used.
        units.push_back(u ? std::make_unique<KeyPadUnit>(*u) : nullptr);
    }
    return units;
}

} // namespace

std::string copiedKeyName(int keyIndex, int shift, int unit) {
    char name[40];
    // Padding the key index to three digits makes the map's string order follow key index first;
    // for example, key 7, shift 1, unit 2 gives "007_1_2".
    std::snprintf(name, sizeof name, "%03d_%d_%d", keyIndex, shift, unit);
    return name;
}

// All eight unit slots start null.
KeyPadConfiguration::KeyPadConfiguration() : units(kKeyPadUnitCount) {}

// The document serial is left out of the initializer list, so the copy default-constructs its own.
KeyPadConfiguration::KeyPadConfiguration(const KeyPadConfiguration& other)
    : JsonVersion(other.JsonVersion), copiedKeys(other.copiedKeys),
      virtualDeviceLayouts(other.virtualDeviceLayouts), expressiveCommands(other.expressiveCommands),
      configurationComments(other.configurationComments), includeFiles(other.includeFiles),
      disableIncludes(other.disableIncludes), includeMode(other.includeMode), snapshot(other.snapshot),
      vistrelConfiguration(other.vistrelConfiguration), units(copyUnits(other.units)),
      formulas(other.formulas), filePath(other.filePath), openedPath(other.openedPath),
      includePassCount(other.includePassCount), unread(other.unread) {}

KeyPadConfiguration::~KeyPadConfiguration() {
    forgetFormulaDatarefUsage(this);
}

KeyPadConfiguration& KeyPadConfiguration::operator=(const KeyPadConfiguration& other) {
    if (this != &other) {
        // The fields are moved from a complete local deep copy built by the copy constructor,
        // which is what clones the units.
        forgetFormulaDatarefUsage(this);
        KeyPadConfiguration copy(other);
        JsonVersion = copy.JsonVersion;
        copiedKeys = std::move(copy.copiedKeys);
        virtualDeviceLayouts = std::move(copy.virtualDeviceLayouts);
        expressiveCommands = std::move(copy.expressiveCommands);
        configurationComments = std::move(copy.configurationComments);
        includeFiles = std::move(copy.includeFiles);
        disableIncludes = copy.disableIncludes;
        includeMode = copy.includeMode;
        snapshot = std::move(copy.snapshot);
        vistrelConfiguration = std::move(copy.vistrelConfiguration);
        units = std::move(copy.units);
        formulas = std::move(copy.formulas);
        filePath = std::move(copy.filePath);
        openedPath = std::move(copy.openedPath);
        includePassCount = copy.includePassCount;
        unread = copy.unread;
    }
    return *this;
}

// The units are reset where they are: new ones would be fresh memory, which costs more to touch
// than the keys cost to reset.
void KeyPadConfiguration::reset() {
    resetAllButUnits();
    for (auto& u : units)
        if (u)
            u->reset();
}

// The index is not checked, so callers must pass 0..7. The first non-const access builds the unit.
KeyPadUnit& KeyPadConfiguration::unit(int index) {
    auto& u = units[static_cast<size_t>(index)];
    if (!u)
        u = std::make_unique<KeyPadUnit>();
    return *u;
}

const KeyPadUnit& KeyPadConfiguration::unit(int index) const {
    static const NeverDestroyed<KeyPadUnit> neverUsed; // kept to the end, like the units' owners
    const auto& u = units[static_cast<size_t>(index)];
    // A slot that was never built reads as one shared default unit, so const reads never allocate.
    return u ? *u : neverUsed.get();
}

void KeyPadConfiguration::resetAllButUnits() {
    // The snapshot, both paths, the include pass count, the unread mark and the document serial
    // are not touched here.
    forgetFormulaDatarefUsage(this);
    JsonVersion = 0;
    copiedKeys.clear();
    virtualDeviceLayouts.clear();
    expressiveCommands.clear();
    configurationComments.clear();
    includeFiles.clear();
    disableIncludes = false;
    includeMode = false;
    vistrelConfiguration.reset();
    formulas.reset();
}

void KeyPadConfiguration::setPath(const std::string& path) {
    filePath = path;
    openedPath = path;
}

void KeyPadConfiguration::recountDefinedKeys() {
    for (auto& u : units) {
        // Slots that were never built are skipped because they hold only defaults.
        if (u)
            u->recountDefinedKeys();
    }
}

ExpressiveCommand* KeyPadConfiguration::findExpressiveCommand(const std::string& name) {
    for (ExpressiveCommand& command : expressiveCommands) {
        // Names must match exactly. When names repeat, the first matching command is returned.
        if (command.Name == name) {
            return &command;
        }
    }
    return nullptr;
}
