#include "plugin/config/UnloadedFiles.h"

#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/PilotFileWrite.h"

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
    std::string copy;
    if (why.empty() && readTextFile(path, text)) {
        const FileWriteResult kept = writeAutoSaveCopy(
            path + ".not-loaded", PilotFileWrite{}, [&text] { return text; }, &copy);
        why = kept.written()                               ? std::string()
              : kept.end == FileWriteEnd::NoAutoSaveFolder ? "no AutoSave folder"
                                                           : kept.cause;
        copy = kept.written() ? copy : std::string();
    }
    if (copy.empty()) {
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
