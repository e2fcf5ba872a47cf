#include "plugin/config/UnloadedFiles.h"

#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/ConfigurationSaving.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace {

std::set<std::string>& unloadedFiles() {
    static std::set<std::string> paths;
    return paths;
}

// "a//b/./c.json" and "a/b/c.json" name one file.
std::string unloadedFileKey(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

} // namespace

void noteFileDidNotLoad(const std::string& path) {
    if (!path.empty()) {
        unloadedFiles().insert(unloadedFileKey(path));
    }
}

void noteFileLoaded(const std::string& path) {
    unloadedFiles().erase(unloadedFileKey(path));
}

void noteNoFileAt(const std::string& path) {
    unloadedFiles().erase(unloadedFileKey(path));
}

bool fileDidNotLoad(const std::string& path) {
    return !path.empty() && unloadedFiles().count(unloadedFileKey(path)) > 0 && pathTaken(path);
}

bool pathTaken(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

void askBeforeReplacingUnloadedFile(const std::string& path, MessageBoxCallback save) {
    const std::string cause = unreadableFileCause(path);
    if (!cause.empty()) {
        logText("[ERROR] Not replaced: " + path + " did not load (" + cause + "); nothing was saved");
        queueMessageBox("Warning", "The file " + path + "\n\ndid not load (" + cause +
                                       "). It is not replaced: nothing was saved.");
        return;
    }
    queueMessageBoxWithCallback("Warning",
                                "The file " + path +
                                    "\n\ndid not load. Saving now replaces it; its text is kept in "
                                    "the Tovenal/AutoSave folder.\n\nPress Ok to replace it anyway.",
                                save);
}

void reportAskedDocumentGone(const std::string& path) {
    logText("[WARNING] Not saved: " + path +
            " stays as it is; the configuration the box asked about was closed or reloaded since");
}

bool keepTextOfUnloadedFile(const std::string& path, std::string* cause) {
    if (!fileDidNotLoad(path)) {
        return true;
    }
    // Nothing that cannot be read is replaced: a folder, a pipe, a link that leads nowhere.
    std::string why = unreadableFileCause(path);
    std::string text;
    std::string folder;
    if (why.empty() && readTextFile(path, text)) {
        std::string folderError; // logged where it happened
        folder = createdAutoSaveFolder(folderError);
        why = folder.empty() ? "no AutoSave folder" : std::string();
    }
    const std::string copy = folder.empty() ? std::string() : newAutoSavePath(folder, path + ".not-loaded");
    if (copy.empty() || !writeOwnTextFileWhole(copy, text, getXPlaneDirectory(), &why)) {
        logText("[ERROR] Not replaced: " + path + " did not load and its text could not be kept" +
                causeNote(why));
        if (cause != nullptr) {
            *cause = why;
        }
        return false;
    }
    logText("The text of " + path + ", which did not load, is kept in " + copy);
    return true;
}
