#pragma once
#include <string>

// The companion's own files under its working folder: key images in "images", dial layouts in
// "layouts". It writes and removes files only there, only by its own names ("N.png", "UUID.json"
// and their ".tmp" companions), and never through a link: a folder or file that is a link to
// somewhere else is left as it is.

// Makes the folder the program lies in the working folder, whatever folder it was started from,
// so its log, images and layouts never land among someone else's files. False with the reason
// when that folder cannot be found or entered.
bool enterProgramFolder(std::string& error);

// The folder "images" or "layouts", made when missing. False with the reason when it cannot be
// made, or when it is a link or no folder.
bool prepareOwnFolder(const std::string& folder, std::string& error);

// Removes the regular files the companion writes there; other files, links and subfolders stay.
// A missing folder is fine; false with the reason when the folder is a link or no folder.
bool cleanImageFolder(std::string& error);
bool cleanLayoutsFolder(std::string& error);

// Writes the bytes to a temporary file in the folder (made when missing) and renames it over the
// name, so the file is either whole or untouched; a link of that name is replaced, never written
// through. False with the reason when it could not be written.
bool writeWholeFile(const std::string& folder, const std::string& name, const std::string& bytes,
                    std::string& error);

// Removes the companion's own regular file of that name from the folder; a link or anything else
// of that name stays. A missing file is fine.
bool removeOwnFile(const std::string& folder, const std::string& name, std::string& error);

// A layout UUID is exactly 32 lower-case hexadecimal digits; nothing else becomes a file name.
bool isLayoutUuid(const std::string& uuid);
