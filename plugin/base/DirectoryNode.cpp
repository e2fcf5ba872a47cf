#include "plugin/base/DirectoryNode.h"

#include "plugin/base/Utilities.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

namespace {

enum class EntryKind { File, Folder, Other };

// A link counts as what it leads to, as the pilot's own browsing expects; one that leads nowhere
// is left out.
EntryKind kindOf(const std::string& folder, const dirent& entry) {
    if (entry.d_type == DT_REG) {
        return EntryKind::File;
    }
    if (entry.d_type == DT_DIR) {
        return EntryKind::Folder;
    }
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
        return EntryKind::Other;
    }
    struct stat info {};
    if (::stat((folder + entry.d_name).c_str(), &info) != 0) {
        return EntryKind::Other;
    }
    return S_ISDIR(info.st_mode)   ? EntryKind::Folder
           : S_ISREG(info.st_mode) ? EntryKind::File
                                   : EntryKind::Other;
}

std::string lastComponent(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// A folder as the file system knows it, whatever links lead to it.
struct DirectoryNode::FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const FolderIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
};

namespace {

bool folderIdentity(const std::string& path, DirectoryNode::FolderIdentity& identity) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    return true;
}

} // namespace

DirectoryNode::DirectoryNode(const std::string& folderPath)
    : path(folderPath), name(lastComponent(folderPath)) {}

bool DirectoryNode::isExcluded(const std::string& entry) const {
    return std::find(excludedNames.begin(), excludedNames.end(), entry) != excludedNames.end();
}

void DirectoryNode::scan(ScanProgress& progress) {
    std::vector<FolderIdentity> entered(1);
    if (folderIdentity(path, entered.back())) {
        scanEntered(progress, entered);
    }
}

void DirectoryNode::scanEntered(ScanProgress& progress, std::vector<FolderIdentity>& entered) {
    if (progress.enteringFolder) {
        progress.enteringFolder(path);
    }
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr) {
        return;
    }
    std::set<std::string> names;
    while (!progress.cancel) {
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr) {
            break;
        }
        const std::string entryName = entry->d_name;
        const EntryKind kind = kindOf(path, *entry);
        if (kind == EntryKind::File) {
            names.insert(entryName);
            ++progress.filesFound;
        } else if (kind == EntryKind::Folder && entryName != "." && entryName != ".." &&
                   !isExcluded(entryName)) {
            scanChild(progress, path + entryName + "/", entered);
        }
    }
    ::closedir(folder);
    for (const std::string& file : names) {
        files.push_back(FileEntry{file, toUpperString(file.c_str()), false, true});
    }
}

// A folder already open above this one (a link leading back up) is not entered, so a looping
// link ends; the path's length bounds how deep links may lead otherwise.
void DirectoryNode::scanChild(ScanProgress& progress, const std::string& childPath,
                              std::vector<FolderIdentity>& entered) {
    FolderIdentity identity;
    if (childPath.size() > kLongestPath || !folderIdentity(childPath, identity) ||
        std::find(entered.begin(), entered.end(), identity) != entered.end()) {
        return;
    }
    children.emplace_back(childPath);
    entered.push_back(identity);
    children.back().scanEntered(progress, entered);
    entered.pop_back();
}

bool DirectoryNode::applyFilter(const std::string& upperFilter) {
    matches = false;
    for (FileEntry& file : files) {
        file.matches = upperFilter.empty() || file.upperName.find(upperFilter) != std::string::npos;
        matches = matches || file.matches;
    }
    for (DirectoryNode& child : children) {
        if (child.applyFilter(upperFilter)) {
            matches = true;
        }
    }
    return matches;
}

void DirectoryNode::clearSelection() {
    selected = false;
    for (FileEntry& file : files) {
        file.selected = false;
    }
    for (DirectoryNode& child : children) {
        child.clearSelection();
    }
}
