#include "plugin/config/ConfigurationSaving.h"

#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/ConfigurationFiles.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/config/IncludeFiles.h"
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "plugin/config/PilotFileWrite.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/config/UnloadedFiles.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

const char* const kKeypadConfiguration = "keypad configuration";
const char* const kStreamDeckConfiguration = "Stream Deck configuration";
const char* const kXTouchConfiguration = "X-Touch Mini configuration";

namespace {

// The longest file name the file systems take, in bytes.
constexpr std::size_t kLongestAutoSaveName = 255;

// The text to save, and the comparison text of the same document (without its date) when the
// write retakes the snapshot.
struct SavedTexts {
    std::string file;
    std::string comparison;
};

SavedTexts buildSavedTexts(KeyPadConfiguration& configuration, bool withComparison) {
    nlohmann::json document = writeKeyPadConfiguration(configuration, false);
    SavedTexts texts;
    texts.file = configurationDocumentText(document, false);
    if (!withComparison) {
        return texts;
    }
    document["Tovenal Configuration"].erase("Last Saved Date");
    texts.comparison = configurationDocumentText(document, true, texts.file.size());
    return texts;
}

constexpr const char* kKeypadDocument = "Tovenal Configuration";

PilotFileWrite keypadWrite(KeyPadConfiguration& configuration, const std::string& path, WriteAsker asker) {
    PilotFileWrite write;
    write.path = path;
    write.asker = asker;
    write.unread = &configuration.unread;
    write.what = kKeypadConfiguration;
    write.instead = [] { return std::string("the next load reads it"); };
    return write;
}

// The configuration written to the path, which leaves it as it is: "" when written, with the
// comparison text of what was written in `comparison`, else the line saying why not.
std::string writeConfigurationText(KeyPadConfiguration& configuration, const std::string& path,
                                   WriteAsker asker, std::string& comparison) {
    SavedTexts texts;
    const FileWriteResult result =
        writePilotFile(keypadWrite(configuration, path, asker), [&configuration, &texts] {
            texts = buildSavedTexts(configuration, true);
            return texts.file;
        });
    comparison = std::move(texts.comparison);
    listIncludeFiles(*KeyPadConfigurationManager::getInstance());
    return reportedWriteLine(result, kKeypadDocument, path);
}

// The configuration's own file: what it holds from here on counts as saved.
std::string writeConfigurationFile(KeyPadConfiguration& configuration, const std::string& path,
                                   WriteAsker asker) {
    std::string comparison;
    const std::string error = writeConfigurationText(configuration, path, asker, comparison);
    if (error.empty()) {
        configuration.snapshot = std::move(comparison);
    }
    return error;
}

// Eight hexadecimal digits of the 32-bit FNV-1a hash: the same path gives the same digits.
std::string pathDigest(const std::string& path) {
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : path) {
        hash = (hash ^ c) * 16777619u;
    }
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(hash));
    return digits;
}

// The last bytes of the text, at most maxBytes, never starting inside a UTF-8 sequence.
std::string lastBytesOf(const std::string& text, std::size_t maxBytes) {
    std::size_t start = text.size() - std::min(text.size(), maxBytes);
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        ++start;
    }
    return text.substr(start);
}

bool hasKeysWithContent(KeyPadConfiguration& configuration) {
    configuration.recountDefinedKeys();
    for (const auto& unit : configuration.units) {
        if (unit && unit->definedCounts[0] + unit->definedCounts[1] > 0) {
            return true;
        }
    }
    return false;
}

// "" when nothing needed writing or the copy was written; written tells which. A copy leaves what
// counts as saved as it was.
std::string writeKeypadCopy(KeyPadConfiguration& configuration, bool& written) {
    written = false;
    if (!hasKeysWithContent(configuration)) {
        return std::string();
    }
    // A configuration made with File > New has no path of its own to be named after.
    const std::string named = configuration.openedPath.empty() ? displayedFileName(configuration) + ".json"
                                                               : configuration.openedPath;
    PilotFileWrite write = keypadWrite(configuration, std::string(), WriteAsker::Plugin);
    write.named = "the AutoSave copy of " + displayedFileName(configuration);
    std::string copy;
    const FileWriteResult result = writeAutoSaveCopy(
        named, write, [&configuration] { return buildSavedTexts(configuration, false).file; }, &copy);
    written = result.written();
    return reportedWriteLine(result, kKeypadDocument, copy);
}

// Save As from the aircraft's configuration leaves it as it is and goes on with a copy, which has
// its new path before it becomes current: its settings file is named after it.
void continueWithCopyOfMainConfiguration(KeyPadConfigurationManager& manager, const std::string& path) {
    runConfigurationService(configurationServices().closeVirtualDevices);
    KeyPadConfiguration& copy = manager.addConfiguration();
    copy = *manager.getConfiguration(0);
    copy.setPath(path);
    switchToConfiguration(manager.getConfigurationCount() - 1);
    runConfigurationService(configurationServices().configurationChanged);
}

// Save As writes the target first: only a written one gives the editor its name (from the
// aircraft's configuration, a copy of it) and gets its settings file beside it. A write that failed
// changes nothing else.
std::string saveCurrentConfigurationAs(KeyPadConfigurationManager& manager, const std::string& path) {
    std::string comparison;
    const std::string error =
        writeConfigurationText(manager.getCurrentConfiguration(), path, WriteAsker::Pilot, comparison);
    if (!error.empty()) {
        return error;
    }
    if (manager.getCurrentIndex() == 0 && manager.getConfigurationCount() > 0) {
        continueWithCopyOfMainConfiguration(manager, path);
    }
    KeyPadConfiguration& saved = manager.getCurrentConfiguration();
    saved.setPath(path);
    saved.snapshot = std::move(comparison);
    // The pilot asked for the configuration; its settings files are the plugin's own writes.
    WriteSettings(currentConfigurationSettingsPath());
    return std::string();
}

// False, after the box, when nothing was written.
bool saveCurrentConfigurationNow(const std::string& path) {
    KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
    const std::string error = path.empty() ? saveConfiguration(manager.getCurrentConfiguration())
                                           : saveCurrentConfigurationAs(manager, path);
    if (!error.empty()) {
        showMessageBox("Error Saving Configuration", "%s", error.c_str());
    }
    return error.empty();
}

// The index of the open configuration holding that document, or -1.
int configurationHolding(KeyPadConfigurationManager& manager, std::uint64_t document) {
    for (int index = 0; index < manager.getConfigurationCount(); ++index) {
        const KeyPadConfiguration* configuration = manager.getConfiguration(index);
        if (configuration != nullptr && configuration->document.get() == document) {
            return index;
        }
    }
    return -1;
}

// The "Ok" of the box: the save it was asked about, of the document it was asked about, made
// current again should the user have selected another; nothing once that document is gone.
void saveAskedConfiguration(std::uint64_t document, const std::string& path, const std::string& target) {
    KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
    const int index = configurationHolding(manager, document);
    const KeyPadConfiguration* configuration = index < 0 ? nullptr : manager.getConfiguration(index);
    if (configuration == nullptr || (path.empty() && configuration->filePath != target)) {
        reportAskedDocumentGone(target);
        return;
    }
    if (index != manager.getCurrentIndex()) {
        switchToConfiguration(index);
    }
    saveCurrentConfigurationNow(path);
}

} // namespace

std::string saveConfiguration(KeyPadConfiguration& configuration) {
    if (configuration.filePath.empty()) {
        return "File path is empty";
    }
    return writeConfigurationFile(configuration, configuration.filePath, WriteAsker::Pilot);
}

std::string saveConvertedConfiguration(KeyPadConfiguration& configuration) {
    std::string refusal;
    if (configuration.filePath.empty()) {
        refusal = "[ERROR] The converted configuration was not saved: File path is empty";
    } else if (fileDidNotLoad(configuration.filePath)) {
        // Only the user may agree to replace a file that did not load.
        refusal = "[ERROR] Not replaced: " + configuration.filePath +
                  " did not load; the configuration converted from the legacy files was not saved";
    }
    if (!refusal.empty()) {
        logText(refusal);
        return refusal;
    }
    // A write that fails logs why.
    return writeConfigurationFile(configuration, configuration.filePath, WriteAsker::Plugin);
}

bool saveCurrentConfiguration(const std::string& path) {
    KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
    const std::string target = path.empty() ? manager.getCurrentConfiguration().filePath : path;
    // Refused before a Save As would open a copy of it or write settings beside the target.
    if (!manager.getCurrentConfiguration().unread.refuseWrite(kKeypadConfiguration, target).empty()) {
        return false;
    }
    if (fileDidNotLoad(target)) {
        const std::uint64_t document = manager.getCurrentConfiguration().document.get();
        askBeforeReplacingUnloadedFile(
            target, [document, path, target] { saveAskedConfiguration(document, path, target); });
        return true;
    }
    return saveCurrentConfigurationNow(path);
}

std::string createdAutoSaveFolder(std::string& error) {
    const std::string folder = getPluginDirectory() + "AutoSave";
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        error = "[ERROR] Unable to create the AutoSave folder: " + folder + "/" +
                causeNote(writeFailureCause(failure.value()));
        logText(error);
        return std::string();
    }
    if (!ownFolderStaysInside(folder, getXPlaneDirectory())) {
        error = "[ERROR] Not written: " + folder + " is a link to a folder outside the X-Plane folder";
        return std::string();
    }
    return folder + "/";
}

std::string autoSaveFileName(const std::string& timeStamp, const std::string& openedPath) {
    std::string flattened = openedPath;
    for (char& c : flattened) {
        if (c == ':' || c == '\\' || c == '/') {
            c = '_';
        }
    }
    const std::string name = timeStamp + "_" + flattened;
    if (name.size() <= kLongestAutoSaveName) {
        return name;
    }
    const std::string head = timeStamp + "_" + pathDigest(openedPath) + "_";
    return head + lastBytesOf(flattened, kLongestAutoSaveName - std::min(head.size(), kLongestAutoSaveName));
}

std::string newAutoSavePath(const std::string& folder, const std::string& openedPath) {
    const std::string timeStamp = getTimeStamp();
    std::string path = folder + autoSaveFileName(timeStamp, openedPath);
    for (int copy = 2; fileExists(path); ++copy) {
        path = folder + autoSaveFileName(timeStamp + "-" + std::to_string(copy), openedPath);
    }
    return path;
}

std::string autoSaveConfiguration(KeyPadConfiguration& configuration) {
    bool written = false;
    return writeKeypadCopy(configuration, written);
}

std::string autoSaveIfChanged(KeyPadConfiguration& configuration) {
    const bool changed = hasUnsavedChanges(configuration);
    bool written = false;
    const std::string error = writeKeypadCopy(configuration, written);
    if (changed && written) {
        queueMessageBox("Warning", "The file " + displayedFileName(configuration) +
                                       "\n\nhad unsaved data. The changes were saved to a dated file in the "
                                       "Tovenal/AutoSave folder.");
    } else if (changed) {
        if (!error.empty()) {
            queueMessageBox("Error Saving Configuration", error);
        }
        logDroppedEdits(kKeypadConfiguration, displayedFileName(configuration),
                        error.empty() ? "no key has content, so no AutoSave copy was written"
                                      : "no AutoSave copy was written");
    }
    return error;
}

std::string displayedFileName(const KeyPadConfiguration& configuration) {
    if (!configuration.filePath.empty()) {
        return configuration.filePath;
    }
    // Held while no aircraft was loaded, it is named as its copies are.
    return configuration.openedPath.empty() ? "New" : configuration.openedPath;
}

bool hasUnsavedChanges(KeyPadConfiguration& configuration) {
    return keyPadConfigurationText(configuration) != configuration.snapshot;
}

void countAsUnedited(KeyPadConfiguration& configuration) {
    configuration.snapshot = keyPadConfigurationText(configuration);
}

void awaitFirstLoad(KeyPadConfiguration& configuration) {
    configuration.unread.set(false); // the disable closed every keypad configuration
    countAsUnedited(configuration);
}

void dropEditsIfUnread(KeyPadConfiguration& configuration) {
    // The comparison costs a text of the whole configuration: asked only when its answer counts.
    if (configuration.unread.isSet() &&
        configuration.unread.dropsEdits(kKeypadConfiguration, displayedFileName(configuration),
                                        hasUnsavedChanges(configuration))) {
        countAsUnedited(configuration);
    }
}
