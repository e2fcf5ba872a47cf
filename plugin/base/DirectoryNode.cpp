#include "plugin/base/DirectoryNode.h"

#include "plugin/base/Utilities.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

namespace {

enum class EntryKind { File, Folder, Other };

// The listing's type; an entry whose type it does not give is looked at (without following links).
EntryKind kindOf(const std::string& folder, const dirent& entry) {
    unsigned char type = entry.d_type;
    if (type == DT_UNKNOWN) {
        struct stat info {};
        if (::lstat((folder + entry.d_name).c_str(), &info) != 0) {
            return EntryKind::File;
        }
        type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
    }
    if (type == DT_REG) {
        return EntryKind::File;
    }
    return type == DT_DIR ? EntryKind::Folder : EntryKind::Other;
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

DirectoryNode::DirectoryNode(const std::string& folderPath)
    : path(folderPath), name(lastComponent(folderPath)) {}

bool DirectoryNode::isExcluded(const std::string& entry) const {
    return std::find(excludedNames.begin(), excludedNames.end(), entry) != excludedNames.end();
}

void DirectoryNode::scan(ScanProgress& progress) {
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
            const std::string childPath = path + entryName + "/";
            if (childPath.size() <= kLongestPath) {
                children.emplace_back(childPath);
                children.back().scan(progress);
            }
        }
    }
    ::closedir(folder);
    for (const std::string& file : names) {
        files.push_back(FileEntry{file, toUpperString(file.c_str()), false, true});
    }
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
