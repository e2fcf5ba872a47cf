#pragma once
#include "plugin/base/BytesDigest.h"
#include "plugin/base/FileStamp.h"

#include <cstdint>
#include <string>

// The one record of the pilot's files (configurations, settings files) that answers "may this file
// be written over": the state of each as the plugin last read or wrote it, and which of them did
// not load in this run. Its questions are asked by the one write function (PilotFileWrite.h), in
// its order. Paths are compared as files: "a//b/./c.ini" and "a/b/c.ini" are one. Main thread.
//
// The gate: the plugin writes over a file on its own only while the file on disk is still the one
// it last read or wrote. The file the pilot asked to write (by a Save, Save As, Save As Default,
// the Settings window's Save) always goes. Where nothing is at the path, nothing is written over.
// A file the plugin has not read or written since the plugin started is one it cannot vouch for:
// refused too.

// Who asked for a write: the pilot, for the file named, or the plugin on its own (every other
// write: settings written beside a Save, writes at a close or an unload, AutoSave copies,
// converted files). The plugin's own writes stay inside X-Plane's folder.
enum class WriteAsker { Pilot, Plugin };

// A reader's note: the file's stamp taken before it was read, and the digest of what it read
// (BytesDigest.h).
void noteFileRead(const std::string& path, const FileStamp& stampBeforeRead, uint64_t digest);
// A writer's note, right after the text was written whole to the path.
void noteFileWritten(const std::string& path, const std::string& text);

// True when the write may go. Else false, with refusalIsNews telling whether this state of the
// file was refused before (its line is said once for each state).
bool passesFileGate(const std::string& path, WriteAsker asker, bool& refusalIsNews);

// The configuration files that did not load in this run: not JSON, of the wrong form or kind,
// unreadable, or no file at all (a folder). Each loader notes how its own file went, in whatever
// mode it read it. A mark holds only while the file it names is the one that did not load.
void noteFileDidNotLoad(const std::string& path);
// A load that succeeded, a load that found nothing at the path, or a write that replaced the
// file: whatever did not load there is gone.
void noteFileLoaded(const std::string& path);
// False once nothing is at the path any more: there is nothing left to keep.
bool fileDidNotLoad(const std::string& path);

// Something is at the path (a file, a folder, a pipe), though perhaps nothing to read.
bool pathTaken(const std::string& path);

// Forgets every note, as a plugin that has read nothing yet. Reload plugins unloads the library,
// so the plugin starts each run that way; the tests, which run the plugin many times in one
// process, call this between runs.
void forgetFileNotes();
