#pragma once
#include "plugin/base/DocumentSerial.h"
#include "plugin/model/ExpressiveCommand.h"
#include "plugin/model/FormulaSet.h"
#include "plugin/model/KeyPadUnit.h"
#include "plugin/model/UnreadMark.h"
#include "plugin/model/VirtualDeviceLayout.h"
#include "plugin/model/VistrelConfiguration.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr int kKeyPadUnitCount = 8;

// A key put aside by the editors' key copy or cut, with where it came from.
struct CopiedKey {
    KeyPadKey key;
    int keyIndex = 0;
    int unit = 0;
    int shift = 0;
    int rows = 0; // the layout's rows when it was copied
};

// "%03d_%d_%d" of key index, shift and unit: the order of the copied-key map.
std::string copiedKeyName(int keyIndex, int shift, int unit);

// One open keypad configuration file: 8 units, the global formulas, expressive commands,
// virtual keypad layouts and include files. Copies are deep.
class KeyPadConfiguration {
  public:
    KeyPadConfiguration();
    KeyPadConfiguration(const KeyPadConfiguration& other);
    KeyPadConfiguration& operator=(const KeyPadConfiguration& other);
    ~KeyPadConfiguration();

    // The empty state with 8 new units (the used ones reset in place); the snapshot, the paths
    // and the include pass count stay.
    void reset();
    // reset() for everything but the units, for callers that reset the units they touched in place.
    void resetAllButUnits();
    // Both the file path and the opened path.
    void setPath(const std::string& path);
    // The counts of keys with content of every unit.
    void recountDefinedKeys();
    // The keypad expressive command of exactly that name, or null.
    ExpressiveCommand* findExpressiveCommand(const std::string& name);

    // A unit is built on its first use through this accessor: each is 1.9 MB and most
    // configurations use one or two of the eight. Read-only, a unit never used is a new unit.
    KeyPadUnit& unit(int index);
    const KeyPadUnit& unit(int index) const;
    // The unit if it was ever used, else null: one never used holds nothing but defaults.
    KeyPadUnit* usedUnit(int index) { return units[static_cast<size_t>(index)].get(); }

    int JsonVersion = 0;
    std::map<std::string, CopiedKey> copiedKeys;
    std::vector<VirtualDeviceLayout> virtualDeviceLayouts;
    std::vector<ExpressiveCommand> expressiveCommands;
    std::string configurationComments;
    std::vector<std::string> includeFiles;
    bool disableIncludes = false;
    bool includeMode = false; // an include file is being loaded into this configuration
    std::string snapshot;     // the text last loaded or saved
    VistrelConfiguration vistrelConfiguration;
    std::vector<std::unique_ptr<KeyPadUnit>> units; // exactly 8, each null until used
    FormulaSet formulas;
    std::string filePath;
    std::string openedPath;
    int includePassCount = 0;
    // Set while it is an empty stand-in for the aircraft's configuration, until a load reads it.
    UnreadMark unread;
    // Renewed by every load of the aircraft's or the configuration's own file; a copy gets its own.
    DocumentSerial document;
};
