#pragma once
#include "plugin/base/FileGate.h"

#include <functional>
#include <string>

class UnreadMark;

// The one way a pilot's file is written: the keypad, X-Touch Mini and Stream Deck configurations,
// both settings files, AutoSave copies and converted configurations. In this order:
//   1. a configuration still standing in for its file (UnreadMark.h) writes nothing;
//   2. the file gate (FileGate.h): the plugin's own write over a file changed on disk is refused;
//   3. a file that did not load has its text kept in the AutoSave folder (UnloadedFiles.h);
//   4. the write, whole or not at all: the pilot's goes where the pilot says, the plugin's own
//      stays inside X-Plane's folder;
//   5. the notes of what was written: the gate compares the next write against them, and the file
//      counts as loaded, so a later save asks nothing and keeps no copy of it.
// Main thread.

struct PilotFileWrite {
    std::string path;
    // Pilot only for the one file the pilot asked to write; every other file the same action
    // writes is the plugin's own.
    WriteAsker asker = WriteAsker::Plugin;
    // Set when the text is a configuration's; what the lines call it ("keypad configuration"), and
    // what its refusal names ("" for the path, else e.g. "the AutoSave copy of FILE").
    const UnreadMark* unread = nullptr;
    std::string what;
    std::string named;
    // What happens instead of a write the gate refuses, said at the end of its line ("the next load
    // reads it"). Run only then, before the line: it may write elsewhere and say how that went.
    std::function<std::string()> instead;
    // A file that already holds the text is left as it is.
    bool leaveSameText = false;
};

enum class FileWriteEnd {
    Written,
    Unread,           // the configuration still stands in for its file
    Refused,          // by the gate
    NoAutoSaveFolder, // a copy had no folder to go into
    NoText,           // making the text threw
    Failed            // the write, or keeping the text of a file that did not load, failed
};

struct FileWriteResult {
    FileWriteEnd end = FileWriteEnd::Failed;
    // Unread, Refused, NoAutoSaveFolder: the line that says why nothing was written. Logged by the
    // write: the gate's refusal once for each state of the file, the others every time.
    std::string line;
    std::string cause; // Failed: why, for causeNote; may be ""
    bool written() const { return end == FileWriteEnd::Written; }
    // NoText or Failed: a fault of the write, which no line has said yet.
    bool faulted() const { return end == FileWriteEnd::NoText || end == FileWriteEnd::Failed; }
};

// makeText runs once the configuration counts as read; the text it returns is what is written.
FileWriteResult writePilotFile(const PilotFileWrite& write, const std::function<std::string()>& makeText);

// A new dated copy in the AutoSave folder (made when missing), named after `named` (see
// newAutoSavePath), written as the plugin's own; write.path is set here. A copy never counts as a
// save of the file it copies. copyPath, when given, receives the copy's path.
FileWriteResult writeAutoSaveCopy(const std::string& named, PilotFileWrite write,
                                  const std::function<std::string()>& makeText,
                                  std::string* copyPath = nullptr);

// The end of a line when the text that was not written went to an AutoSave copy instead.
std::string keptInCopyNote(const FileWriteResult& copy, const std::string& copyPath);

// The line of a write that did not happen ("" when written): for a fault an "[ERROR] " line, logged
// here, naming the document (e.g. "Tovenal Configuration") and the path, with `instead` (what
// happened instead) at its end when given; else the line the write gave.
std::string reportedWriteLine(const FileWriteResult& result, const std::string& document,
                              const std::string& path, const std::string& instead = std::string());
