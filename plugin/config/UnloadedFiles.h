#pragma once
#include "plugin/base/FileGate.h"
#include "plugin/base/MessageBoxQueue.h"

#include <string>

// Asking before a save replaces a configuration file that did not load in this run (which files
// those are, FileGate.h notes), and keeping its text when it is replaced. Main thread.

// A "Warning" box naming the file; only its "Ok" runs the save. The save must write only that
// file, with the document the box was asked about (see DocumentSerial.h). A file that cannot be
// read (a folder, a pipe, a link that leads nowhere, no read permission) is never replaced: its box
// says so and offers no save, and an "[ERROR] " line names the file with its cause.
void askBeforeReplacingUnloadedFile(const std::string& path, MessageBoxCallback save);
// The "[WARNING] " line of an "Ok" whose document was closed or reloaded since the box opened.
void reportAskedDocumentGone(const std::string& path);

// Called by the one write function (PilotFileWrite.h) right before a write replaces the path. For a
// file that did not load, its text is first copied into the AutoSave folder, so that replacing it
// loses nothing. False, with "[ERROR] "
// lines and the cause in `cause` when given, when that text could not be kept (then nothing may
// be written).
bool keepTextOfUnloadedFile(const std::string& path, std::string* cause = nullptr);
