#include "plugin/base/FileGate.h"

#include "plugin/base/TextFileReader.h"

#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace {

struct FileNote {
    FileStamp stamp;
    uint64_t digest = 0;
    // A file changed within its file system's clock tick may change again unseen by its stamp:
    // only its bytes tell then.
    bool stampTells = false;
};

struct FileNotes {
    std::map<std::string, FileNote> seen;
    std::map<std::string, FileStamp> refused; // the state each refusal was said for
    std::set<std::string> didNotLoad;
};

FileNotes& notes() {
    static FileNotes files;
    return files;
}

// "a//b/./c.ini" and "a/b/c.ini" name one file.
std::string fileKey(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

void keepNote(const std::string& path, const FileStamp& stamp, uint64_t digest) {
    const std::string key = fileKey(path);
    notes().seen[key] = FileNote{stamp, digest, isSettled(stamp, realTimeNanoseconds())};
    notes().refused.erase(key);
}

// The digest of the file's bytes now; false when it cannot be read whole.
bool digestOf(const std::string& path, uint64_t& digest) {
    TextFileReader file(path);
    file.readToEnd();
    digest = file.digest();
    return file.isOpen() && !file.failed();
}

// The file on disk is the one last read or written: the same stamp, or, when a stamp cannot tell,
// the same bytes.
bool isAsLastSeen(const std::string& key, const FileStamp& now) {
    const auto found = notes().seen.find(key);
    if (found == notes().seen.end()) {
        return false;
    }
    FileNote& note = found->second;
    if (now == note.stamp && note.stampTells) {
        return true;
    }
    uint64_t digest = 0;
    if (!digestOf(key, digest) || digest != note.digest) {
        return false;
    }
    note.stamp = now;
    note.stampTells = isSettled(now, realTimeNanoseconds());
    return true;
}

} // namespace

void noteFileRead(const std::string& path, const FileStamp& stampBeforeRead, uint64_t digest) {
    if (!path.empty()) {
        keepNote(path, stampBeforeRead, digest);
    }
}

void noteFileWritten(const std::string& path, const std::string& text) {
    FileStamp stamp;
    if (!path.empty() && readFileStamp(path, stamp)) {
        keepNote(path, stamp, textDigest(text));
    }
}

bool passesFileGate(const std::string& path, WriteAsker asker, bool& refusalIsNews) {
    refusalIsNews = false;
    if (asker == WriteAsker::Pilot || !pathTaken(path)) {
        return true;
    }
    const std::string key = fileKey(path);
    FileStamp now;
    readFileStamp(path, now);
    if (isAsLastSeen(key, now)) {
        return true;
    }
    const auto said = notes().refused.find(key);
    refusalIsNews = said == notes().refused.end() || said->second != now;
    notes().refused[key] = now;
    return false;
}

void noteFileDidNotLoad(const std::string& path) {
    if (!path.empty()) {
        notes().didNotLoad.insert(fileKey(path));
    }
}

void noteFileLoaded(const std::string& path) {
    notes().didNotLoad.erase(fileKey(path));
}

bool fileDidNotLoad(const std::string& path) {
    return !path.empty() && notes().didNotLoad.count(fileKey(path)) > 0 && pathTaken(path);
}

bool pathTaken(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

void forgetFileNotes() {
    notes() = FileNotes{};
}
