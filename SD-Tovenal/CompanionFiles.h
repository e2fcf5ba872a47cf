#pragma once
#include <string>

// The companion's own files under its working folder: key images in "images", dial layouts in
// "layouts".

// Makes the folder the program lies in the working folder, whatever folder it was started from,
// so its log, images and layouts never land among someone else's files. False with the reason
// when that folder cannot be found or entered.
bool enterProgramFolder(std::string& error);

// Remove every file and symbolic link in the folder; subfolders stay, a missing folder is fine.
void cleanImageFolder();
void cleanLayoutsFolder();

// Writes the bytes to a temporary file beside the path and renames it over the path, so the file
// is either whole or untouched. False when it could not be written.
bool writeWholeFile(const std::string& path, const std::string& bytes);

// A layout UUID is exactly 32 lower-case hexadecimal digits; nothing else becomes a file name.
bool isLayoutUuid(const std::string& uuid);
