#pragma once
#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& relative) const { return (path_ / relative).string(); }

  private:
    std::filesystem::path path_;
};

// Makes the folder the working folder for its lifetime, then returns to the previous one.
class WorkingFolder {
  public:
    explicit WorkingFolder(const std::filesystem::path& folder);
    ~WorkingFolder();

  private:
    std::filesystem::path previous_;
};

// Copies the program into the folder, as a plugin folder holds it, and returns the copy's path:
// the companion works in the folder its program lies in.
std::string copyProgramInto(const std::string& program, const std::filesystem::path& folder);

std::string readWholeFile(const std::string& path);
// How many times TEXT stands in the file at PATH (0 when there is no file).
int timesInFile(const std::string& path, const std::string& text);
void writeTextFile(const std::string& path, const std::string& text);
