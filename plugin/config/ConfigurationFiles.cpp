#include "plugin/config/ConfigurationFiles.h"

#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/config/ImageStore.h"
#include "plugin/config/IncludeFiles.h"
#include "plugin/config/KeyPadConfigurationReader.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/model/FormulaDatarefUsage.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr int kLineBufferSize = 2000;

LegacyKeyDefinitionReader& legacyReader() {
    static LegacyKeyDefinitionReader reader;
    return reader;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool readLine(std::FILE* file, char (&line)[kLineBufferSize]) {
    return std::fgets(line, kLineBufferSize, file) != nullptr;
}

KeyPadConfigurationManager& manager() {
    return *KeyPadConfigurationManager::getInstance();
}

// True when the file is one this operation takes; otherwise the user is told why not.
bool acceptFile(ConfigurationFileType type, bool legacyAccepted, const std::string& path) {
    if (type == kMissingFileType) {
        showMessageBox("Error", "File does not exist: %s", path.c_str());
        return false;
    }
    if (type == kJsonFileType || (legacyAccepted && type == kLegacyCsvFileType)) {
        return true;
    }
    showMessageBox("Error", "Not a valid json configuration file: %s", path.c_str());
    return false;
}

void appendLegacyFile(const std::string& path) {
    setLogCapture(1);
    if (readLegacyKeyDefinitions(manager().getCurrentConfiguration(), path) == -1) {
        showCapturedLog(kConfigurationErrorsTitle);
    }
    setLogCapture(0);
}

} // namespace

ConfigurationFileType sniffConfigurationFileType(const std::string& path) {
    if (!fileExists(path)) {
        return kMissingFileType;
    }
    if (!isReadableTextFile(path)) {
        return kOtherFileType;
    }
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return kMissingFileType;
    }
    char line[kLineBufferSize] = "";
    if (!readLine(file.get(), line)) {
        return kOtherFileType;
    }
    if (std::strstr(line, "Bank 1 Blink") != nullptr) {
        return kLegacyCsvFileType;
    }
    if (std::strchr(line, '{') != nullptr && readLine(file.get(), line) &&
        std::strstr(line, "Tovenal Configuration") != nullptr) {
        return kJsonFileType;
    }
    return kOtherFileType;
}

void openConfiguration(const std::string& path) {
    if (!acceptFile(sniffConfigurationFileType(path), false, path)) {
        return;
    }
    runConfigurationService(configurationServices().closeVirtualDevices);
    KeyPadConfigurationManager& m = manager();
    m.addConfiguration().setPath(path);
    switchToConfiguration(m.getConfigurationCount() - 1);
    loadKeyPadConfiguration(m.getCurrentConfiguration());
    runConfigurationService(configurationServices().configurationChanged);
}

void appendConfigurationFile(const std::string& path) {
    const ConfigurationFileType type = sniffConfigurationFileType(path);
    if (!acceptFile(type, true, path)) {
        return;
    }
    if (type == kLegacyCsvFileType) {
        appendLegacyFile(path);
    } else {
        runConfigurationService(configurationServices().closeVirtualDevices);
        KeyPadConfiguration& current = manager().getCurrentConfiguration();
        current.includeMode = false;
        loadKeyPadConfiguration(current, path);
    }
    runConfigurationService(configurationServices().configurationChanged);
}

void clearCurrentConfiguration() {
    manager().getCurrentConfiguration().reset();
    runConfigurationService(configurationServices().configurationChanged);
}

void switchToConfiguration(int index) {
    KeyPadConfigurationManager& m = manager();
    if (index < 0 || index >= m.getConfigurationCount()) {
        return;
    }
    WriteSettings(std::string());
    m.selectConfiguration(index);
    ReadSettings(std::string());
    runConfigurationService(configurationServices().configurationChanged);
}

void setLegacyKeyDefinitionReader(LegacyKeyDefinitionReader reader) {
    legacyReader() = std::move(reader);
}

int readLegacyKeyDefinitions(KeyPadConfiguration& configuration, const std::string& path) {
    forgetFormulaDatarefUsage(&configuration);
    return legacyReader() ? legacyReader()(configuration, path) : 0;
}

void installKeypadLoadSteps() {
    KeypadLoadSteps steps;
    steps.registerImage = [](const ImageReference& image) { registerImage(manager(), image); };
    steps.matchImageReferences = [](KeyPadConfiguration& configuration) {
        return matchImageReferences(configuration);
    };
    steps.matchCachedImagesToFiles = [] { matchCachedImagesToFiles(manager()); };
    steps.loadIncludes = [](KeyPadConfiguration& configuration) { loadIncludes(configuration); };
    setKeypadLoadSteps(std::move(steps));
}

void prepareConfigurationFiles() {
    installKeypadLoadSteps();
    scanImageFolder(manager());
    listIncludeFiles(manager());
}
