/*
 * Writes a whole text file for the pilot or the plugin after a fixed series of checks. An unread
 * mark may refuse the write, and an empty path fails it. The text is then made, and the file gate
 * may refuse a file changed on disk. The text of an unloaded file is kept before writing, and a
 * success is recorded as both written and loaded. writeAutoSaveCopy sends the same write to a new
 * AutoSave path, and reportedWriteLine turns a result into the line to show and log.
 */
#include "plugin/config/PilotFileWrite.h"

#include "plugin/base/Logging.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/ConfigurationSaving.h"
#include "plugin/config/UnloadedFiles.h"
#include "plugin/model/UnreadMark.h"

#include <exception>

namespace {

FileWriteResult ended(FileWriteEnd end, std::string line = std::string(), std::string cause = std::string()) {
    FileWriteResult result;
    result.end = end;
    result.line = std::move(line);
    result.cause = std::move(cause);
    return result;
}

// The refusal line is always returned but logged only when the gate says it is news.
FileWriteResult refuse(const PilotFileWrite& write, bool refusalIsNews) {
    const std::string instead = write.instead ? write.instead() : std::string();
    const std::string line = "[WARNING] Not written: " + write.path +
                             " was changed on disk after Tovenal last read it" +
                             (instead.empty() ? std::string() : "; " + instead);
    if (refusalIsNews) {
        logText(line);
    }
    return ended(FileWriteEnd::Refused, line);
}

bool holdsText(const std::string& path, const std::string& text) {
    std::string existing;
    return pathTaken(path) && readTextFile(path, existing) && existing == text;
}

bool writeWhole(const PilotFileWrite& write, const std::string& text, std::string& cause) {
    // With leaveSameText, a file already holding exactly this text is not rewritten, yet it counts
    // as written.
    if (write.leaveSameText && holdsText(write.path, text)) {
        return true;
    }
    // A plugin write passes the X-Plane folder to writeOwnTextFileWhole.
    return write.asker == WriteAsker::Pilot
               ? writeTextFileWhole(write.path, text, &cause)
               : writeOwnTextFileWhole(write.path, text, getXPlaneDirectory(), &cause);
}

} // namespace

FileWriteResult writePilotFile(const PilotFileWrite& write, const std::function<std::string()>& makeText) {
    if (write.unread != nullptr) {
        std::string line =
            write.unread->refuseWrite(write.what, write.named.empty() ? write.path : write.named);
        if (!line.empty()) {
            return ended(FileWriteEnd::Unread, std::move(line));
        }
    }
    if (write.path.empty()) {
        return ended(FileWriteEnd::Failed);
    }
    std::string text;
    try {
        // The text is made before the gate check, so a refused write still runs makeText. Any
        // std::exception from it ends as NoText.
        text = makeText();
    } catch (const std::exception&) {
        return ended(FileWriteEnd::NoText);
    }
    bool refusalIsNews = false;
    if (!passesFileGate(write.path, write.asker, refusalIsNews)) {
        return refuse(write, refusalIsNews);
    }
    std::string cause;
    // When keeping the unloaded file's text fails, nothing is written; either step may fill cause.
    if (!keepTextOfUnloadedFile(write.path, &cause) || !writeWhole(write, text, cause)) {
        return ended(FileWriteEnd::Failed, std::string(), cause);
    }
    noteFileWritten(write.path, text);
    noteFileLoaded(write.path);
    return ended(FileWriteEnd::Written);
}

FileWriteResult writeAutoSaveCopy(const std::string& named, PilotFileWrite write,
                                  const std::function<std::string()>& makeText, std::string* copyPath) {
    // With the mark set, the write goes on with its own path, so it is refused with the Unread
    // line.
    if (write.unread != nullptr && write.unread->isSet()) {
        return writePilotFile(write, makeText); // refused with its line, before any folder is made
    }
    std::string error;
    const std::string folder = createdAutoSaveFolder(error);
    if (folder.empty()) {
        return ended(FileWriteEnd::NoAutoSaveFolder, error);
    }
    // write is a copy, so the caller's path and asker stay as they were.
    write.path = newAutoSavePath(folder, named);
    write.asker = WriteAsker::Plugin;
    if (copyPath != nullptr) {
        *copyPath = write.path;
    }
    return writePilotFile(write, makeText);
}

std::string keptInCopyNote(const FileWriteResult& copy, const std::string& copyPath) {
    return copy.written() ? "the changes are kept in an AutoSave copy: " + copyPath
                          : "the changes could not be kept in an AutoSave copy either";
}

std::string reportedWriteLine(const FileWriteResult& result, const std::string& document,
                              const std::string& path, const std::string& instead) {
    // A result that did not fault returns its own line. That line may be empty, and a refusal's
    // line may already be logged.
    if (!result.faulted()) {
        return result.line;
    }
    const std::string line =
        (result.end == FileWriteEnd::NoText
             ? "[ERROR] Unexpected error Saving  " + document + ": " + path
             : "[ERROR] Unable to write " + document + ": " + path + causeNote(result.cause)) +
        (instead.empty() ? std::string() : "; " + instead);
    logText(line);
    return line;
}
