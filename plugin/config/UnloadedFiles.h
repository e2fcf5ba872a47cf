#pragma once
#include "plugin/base/MessageBoxQueue.h"

#include <string>

// The configuration files that did not load in this run: not JSON, of the wrong form or kind,
// unreadable, or no file at all (a folder). Each loader notes how its own file went, in whatever
// mode it read it; every save, asked for or automatic, asks here before it replaces a file. A mark
// holds only while the file it names is the one that did not load. Main thread.

void noteFileDidNotLoad(const std::string& path);
// A load that succeeded, or a save that replaced the file.
void noteFileLoaded(const std::string& path);
// A load that found nothing at the path: whatever did not load there is gone.
void noteNoFileAt(const std::string& path);
// False once nothing is at the path any more: there is nothing left to keep.
bool fileDidNotLoad(const std::string& path);

// Something is at the path (a file, a folder, a pipe), though perhaps nothing to read.
bool pathTaken(const std::string& path);

// A "Warning" box naming the file; only its "Ok" runs the save. The save must write only that
// file, with the document the box was asked about (see DocumentSerial.h). A file that cannot be
// read (a folder, a pipe, a link that leads nowhere, no read permission) is never replaced: its box
// says so and offers no save, and an "[ERROR] " line names the file with its cause.
void askBeforeReplacingUnloadedFile(const std::string& path, MessageBoxCallback save);
// The "[WARNING] " line of an "Ok" whose document was closed or reloaded since the box opened.
void reportAskedDocumentGone(const std::string& path);

// Called right before a save replaces the path. For a file that did not load, its text is first
// copied into the AutoSave folder, so that replacing it loses nothing. False, with "[ERROR] "
// lines and the cause in `cause` when given, when that text could not be kept (then nothing may
// be written).
bool keepTextOfUnloadedFile(const std::string& path, std::string* cause = nullptr);
