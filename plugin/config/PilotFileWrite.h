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
//   5. the note of what was written, which the gate compares against next time.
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
    Unread,  // the configuration still stands in for its file
    Refused, // by the gate
    NoText,  // making the text threw
    Failed   // the write, or keeping the text of a file that did not load, failed
};

struct FileWriteResult {
    FileWriteEnd end = FileWriteEnd::Failed;
    // Unread, Refused: the "[WARNING] " line (logged once for each state of the file).
    // Failed: an "[ERROR] " line already logged when there was no AutoSave folder to write into.
    std::string line;
    std::string cause; // why a write failed, for causeNote; may be ""
    bool written() const { return end == FileWriteEnd::Written; }
};

// makeText runs once the configuration counts as read; the text it returns is what is written.
FileWriteResult writePilotFile(const PilotFileWrite& write, const std::function<std::string()>& makeText);

// A new dated copy in the AutoSave folder (made when missing), named after `named` (see
// newAutoSavePath), written as the plugin's own; write.path is set here. A copy never counts as a
// save of the file it copies. copyPath, when given, receives the copy's path.
FileWriteResult writeAutoSaveCopy(const std::string& named, PilotFileWrite write,
                                  const std::function<std::string()>& makeText,
                                  std::string* copyPath = nullptr);

// The end of a gate refusal's line when the refused text went to an AutoSave copy instead.
std::string keptInCopyNote(const FileWriteResult& copy, const std::string& copyPath);
