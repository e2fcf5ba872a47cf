/*
 * Filesystem helpers for tests. TempFolder makes a unique folder with mkdtemp and removes it with
 * all its contents when destroyed. WorkingFolder switches the working folder and switches back
 * when destroyed. The free functions copy a program into a folder and read, count in or write
 * files as raw bytes.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovenal-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the pattern is copied into a writable buffer that
    // ends in a NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = name.data();
}

TempFolder::~TempFolder() {
    // Errors are collected into a code and dropped, so a destructor never throws even when removal
    // or the switch back fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

WorkingFolder::WorkingFolder(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

WorkingFolder::~WorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

std::string copyProgramInto(const std::string& program, const std::filesystem::path& folder) {
    const std::filesystem::path copy = folder / std::filesystem::path(program).filename();
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    return copy.string();
}

std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

int timesInFile(const std::string& path, const std::string& text) {
    // A missing or unreadable file reads as an empty string, so the count is then 0.
    const std::string whole = readWholeFile(path);
    int count = 0;
    // Each search restarts one character past the last match, so overlapping matches count: "aa"
    // stands twice in "aaa".
    for (size_t at = whole.find(text); at != std::string::npos; at = whole.find(text, at + 1)) {
        ++count;
    }
    return count;
}

void writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}
