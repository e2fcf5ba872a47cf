#pragma once
#include "plugin/base/FileStamp.h"

#include <cstdint>
#include <string>

// The one gate every write over a configuration or settings file passes. It keeps the state of
// each such file as the plugin last read or wrote it; the plugin writes over a file on its own
// only while the file on disk is still that one. A write the pilot asked for (a Save, Save As,
// Save As Default, the Settings window's Save) always goes. Where nothing is at the path, nothing
// is written over. A file the plugin has not read or written since the plugin started is one it
// cannot vouch for: refused too (a configuration still standing in for its file is refused
// before it gets here, see UnreadMark.h). Main thread.

enum class WriteAsker { Pilot, Plugin };

// A reader's note: the file's stamp taken before it was read, and the digest of what it read.
void noteFileRead(const std::string& path, const FileStamp& stampBeforeRead, uint64_t digest);
// A writer's note, right after the text was written whole to the path.
void noteFileWritten(const std::string& path, const std::string& text);

// True when the write may go. Else false, after the one line "[WARNING] Not written: PATH was
// changed on disk after Tovenal last read it; THEN" (logged once for each state of the file).
bool passesFileGate(const std::string& path, WriteAsker asker, const std::string& then);

// Forgets every note: the plugin starts again.
void forgetFileNotes();
