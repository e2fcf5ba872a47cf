#include "plugin/config/IncludeFiles.h"

#include "plugin/base/DirectoryNode.h"
#include "plugin/base/Logging.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/KeyPadConfigurationReader.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <utility>
#include <vector>

namespace {

std::string includeFolder() {
    return getPluginDirectory() + "include/";
}

// Include mode on for the life of the scope, whatever the read throws.
class IncludeModeScope {
  public:
    explicit IncludeModeScope(KeyPadConfiguration& configuration) : configuration(configuration) {
        configuration.includeMode = true;
    }
    ~IncludeModeScope() { configuration.includeMode = false; }
    IncludeModeScope(const IncludeModeScope&) = delete;
    IncludeModeScope& operator=(const IncludeModeScope&) = delete;

  private:
    KeyPadConfiguration& configuration;
};

// What include files add is a change against the file: the snapshot from before the include files
// is put back after them. Moved, not copied: it runs to megabytes, and nothing reads it meanwhile.
class SnapshotScope {
  public:
    explicit SnapshotScope(KeyPadConfiguration& configuration)
        : configuration(configuration), snapshot(std::move(configuration.snapshot)) {}
    ~SnapshotScope() { configuration.snapshot = std::move(snapshot); }
    SnapshotScope(const SnapshotScope&) = delete;
    SnapshotScope& operator=(const SnapshotScope&) = delete;

  private:
    KeyPadConfiguration& configuration;
    std::string snapshot;
};

class IncludePassScope {
  public:
    explicit IncludePassScope(KeyPadConfiguration& configuration) : configuration(configuration) {
        ++configuration.includePassCount;
    }
    ~IncludePassScope() { --configuration.includePassCount; }
    IncludePassScope(const IncludePassScope&) = delete;
    IncludePassScope& operator=(const IncludePassScope&) = delete;

    bool outermost() const { return configuration.includePassCount == 1; }

  private:
    KeyPadConfiguration& configuration;
};

// Layer 1 of an Overlay Mode unit holds the overlay's result; the shift keys themselves come back
// from the overlay source layer before the include files add to them.
void undoOverlays(KeyPadConfiguration& configuration) {
    for (auto& unit : configuration.units) {
        if (unit && unit->overlayMode) {
            for (int k = 0; k < kKeyPadKeyCount; ++k) {
                unit->key(1, k) = unit->key(KeyPadUnit::kOverlayLayer, k);
            }
        }
    }
}

void applyOverlays(KeyPadConfiguration& configuration) {
    for (auto& unit : configuration.units) {
        if (unit && unit->overlayMode) {
            unit->saveShiftLayer();
            unit->applyOverlay();
        }
    }
}

// The same calling order as every loader, so the line reaches the log window.
void reportRefusedName(const std::string& name) {
    const LogCaptureScope capture;
    logMessage("[ERROR] Tovenal Configuration: include file %s is not a file name in the include folder",
               name.c_str());
    showCapturedLog(kConfigurationErrorsTitle);
}

void readIncludeFiles(KeyPadConfiguration& configuration) {
    if (configuration.includeFiles.empty()) {
        return;
    }
    const SnapshotScope snapshot(configuration);
    const IncludeModeScope includeMode(configuration);
    const std::vector<std::string> names = configuration.includeFiles;
    for (const std::string& name : names) {
        if (!isPlainIncludeName(name)) {
            reportRefusedName(name);
            continue;
        }
        loadKeyPadConfiguration(configuration, includeFolder() + name);
    }
}

} // namespace

bool isPlainIncludeName(const std::string& name) {
    return !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

bool loadIncludeFile(KeyPadConfiguration& configuration, const std::string& path) {
    bool result = false;
    {
        const SnapshotScope snapshot(configuration);
        const IncludeModeScope includeMode(configuration);
        result = loadKeyPadConfiguration(configuration, path);
    }
    configuration.recountDefinedKeys();
    return result;
}

void loadIncludes(KeyPadConfiguration& configuration) {
    if (configuration.disableIncludes) {
        return;
    }
    const IncludePassScope pass(configuration);
    if (pass.outermost()) {
        undoOverlays(configuration);
    }
    readIncludeFiles(configuration);
    if (pass.outermost()) {
        applyOverlays(configuration);
    }
}

void listIncludeFiles(KeyPadConfigurationManager& manager) {
    DirectoryNode folder(includeFolder());
    ScanProgress progress;
    folder.scan(progress);
    folder.applyFilter(".JSON");
    manager.availableIncludeFiles.clear();
    for (const FileEntry& file : folder.files) {
        if (file.matches) {
            manager.availableIncludeFiles.push_back(file.name);
        }
    }
}
