#include "plugin/config/ConfigurationFiles.h"

#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/TextFileReader.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/config/ImageStore.h"
#include "plugin/config/IncludeFiles.h"
#include "plugin/config/KeyPadConfigurationReader.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/model/FormulaDatarefUsage.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr int kLineBufferSize = 2000;

LegacyKeyDefinitionReader& legacyReader() {
    static LegacyKeyDefinitionReader reader;
    return reader;
}

// The start of a file, enough for the lines the type is told by; "" when it cannot be read.
std::string fileHead(const std::string& path) {
    TextFileReader file(path);
    std::string head;
    while (head.size() < 2 * kLineBufferSize) {
        const std::string_view piece = file.nextPiece();
        if (piece.empty()) {
            break;
        }
        head.append(piece);
    }
    return head;
}

// The next line of the head from `at` with its line feed, cut as a line buffer would cut it.
bool readLine(const std::string& head, std::size_t& at, std::string& line) {
    if (at >= head.size()) {
        return false;
    }
    const std::size_t end = head.find('\n', at);
    const std::size_t length = end == std::string::npos ? head.size() - at : end + 1 - at;
    line = head.substr(at, std::min(length, static_cast<std::size_t>(kLineBufferSize - 1)));
    at += line.size();
    return true;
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
    const std::string head = fileHead(path);
    std::size_t at = 0;
    std::string line;
    if (!readLine(head, at, line)) {
        return kOtherFileType;
    }
    // Up to the first NUL, as the C string of a line buffer.
    if (std::strstr(line.c_str(), "Bank 1 Blink") != nullptr) {
        return kLegacyCsvFileType;
    }
    if (std::strchr(line.c_str(), '{') != nullptr && readLine(head, at, line) &&
        std::strstr(line.c_str(), "Tovenal Configuration") != nullptr) {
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

int readLegacyKeyDefinitions(KeyPadConfiguration& configuration, const std::string& path, bool* wholeTree) {
    forgetFormulaDatarefUsage(&configuration);
    if (wholeTree != nullptr) {
        *wholeTree = true;
    }
    return legacyReader() ? legacyReader()(configuration, path, wholeTree) : 0;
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
