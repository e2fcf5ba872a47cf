#pragma once
#include <cstddef>
#include <string>

// Files are written whole or not at all: the text goes to a temporary file of a short name in the
// same folder, which then replaces the target. A target that exists and is not a plain file, that
// cannot be read, or a link that leads nowhere (to a missing file, or a loop) is refused. On
// failure `cause`, when given, says why for the end of a log line (writeFailureCause).
bool writeTextFileWhole(const std::string& path, const std::string& text, std::string* cause = nullptr);

// For writes the plugin makes on its own (settings, converted configurations, AutoSave copies): a
// path that is a link is followed only when its target lies inside `allowedFolder` or inside the
// link's own folder; otherwise nothing is written and an "[ERROR] " line names the link.
bool writeOwnTextFileWhole(const std::string& path, const std::string& text, const std::string& allowedFolder,
                           std::string* cause = nullptr);

// Whether writeOwnTextFileWhole would write to the path; logs nothing.
bool ownWriteStaysInside(const std::string& path, const std::string& allowedFolder);

// Why a file operation failed, from its errno, in words the same whatever the system's language:
// "permission denied", "read-only file system", "no space left on the disk", "name too long", ...
std::string writeFailureCause(int error);
// " (cause)" for the end of an "Unable to ..." line; "" when the cause is unknown.
std::string causeNote(const std::string& cause);

// The same rule for a folder the plugin makes and fills on its own (AutoSave), named without a
// closing "/": false, with an "[ERROR] " line naming the folder, when it is a link leading outside.
bool ownFolderStaysInside(const std::string& folder, const std::string& allowedFolder);

// No configuration comes near this; a device or an endless file stops here.
constexpr std::size_t kLargestTextFile = std::size_t{256} * 1024 * 1024;

// The whole file; false when it cannot be opened. Only regular files of at most kLargestTextFile
// bytes are read, so a pipe or a device never blocks or fills memory; those, and files that exist
// but cannot be opened, get an "[ERROR] " line with the path ("[ERROR] Unable to read PATH (a link
// to a missing file)", "(a link loop)", "(permission denied)"). A missing file is silent.
bool readTextFile(const std::string& path, std::string& text);

// Opens a file readTextFile would read, checked and logged as it does; -1 when it would not.
int openReadableTextFile(const std::string& path);

// True when readTextFile would read the path; logs as it does.
bool isReadableTextFile(const std::string& path);

// Why readTextFile would refuse what is at the path: "a link to a missing file", "a link loop",
// "permission denied", "a folder", "not a regular file", "larger than 256 MB"; "" when it would
// read it, or when nothing is there. Logs nothing.
std::string unreadableFileCause(const std::string& path);
