#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

// One file of a folder, as the file dialog lists it.
struct FileEntry {
    std::string name;
    std::string upperName; // for the filter
    bool selected = false;
    bool matches = true;
};

// How far a folder scan has come, and whether it should stop: written by one thread, read by another.
struct ScanProgress {
    std::atomic<int> filesFound{0};
    std::atomic<bool> cancel{false};
    // Called on the scanning thread before each folder is read; set before the scan starts. Tests
    // use it to hold a scan in a folder of their choice.
    std::function<void(const std::string& folderPath)> enteringFolder;
};

// A folder tree read from disk: each folder's files sorted by name, its subfolders in the order
// the listing gives them. Used by the file dialog and by the image and include folder scans.
class DirectoryNode {
  public:
    // Paths of this many characters or more are not entered.
    static constexpr size_t kLongestPath = 259;

    explicit DirectoryNode(const std::string& folderPath);

    // Reads the folder and, depth first, every folder below it, until progress.cancel is set; a
    // cancelled scan keeps what it read. A folder that cannot be listed stays empty. Links to files
    // and folders are listed and entered like the rest; a link back to a folder the scan is inside
    // is left out.
    void scan(ScanProgress& progress);

    // Case-insensitive substring filter (given in upper case; empty lets everything through):
    // marks each file and each folder that holds a matching file somewhere below.
    bool applyFilter(const std::string& upperFilter);
    void clearSelection();

    bool matches = true;
    std::vector<FileEntry> files;
    std::vector<DirectoryNode> children;
    std::vector<std::string> excludedNames; // subfolders not entered (set on the root only)
    std::string path;                       // ends with "/"
    std::string name;                       // last path component, shown in the tree
    bool selected = false;

    struct FolderIdentity;

  private:
    bool isExcluded(const std::string& entry) const;
    // entered: the folders from the root down to this one.
    void scanEntered(ScanProgress& progress, std::vector<FolderIdentity>& entered);
    void scanChild(ScanProgress& progress, const std::string& childPath,
                   std::vector<FolderIdentity>& entered);
};
