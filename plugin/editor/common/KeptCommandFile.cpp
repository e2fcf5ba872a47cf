#include "plugin/editor/common/KeptCommandFile.h"

#include "plugin/base/TextFileLines.h"
#include "plugin/editor/common/CatalogFiles.h"

void KeptCommandFile::refresh(const std::string& wanted) {
    FileStamp now;
    if (wanted == path && readFileStamp(wanted, now) && now == stamp) {
        return;
    }
    path = wanted;
    read();
}

// Read in pieces through the safe read, so a pipe or a device in place of the list never blocks
// X-Plane. The stamp is taken from the file opened, before its first byte is read, and kept only
// for a file that had settled: one changed a moment before could change again unseen.
void KeptCommandFile::read() {
    lines.clear();
    names.clear();
    stamp = FileStamp{};
    TextFileReader file(path);
    FileStamp opened;
    const bool stamped = file.readStamp(opened);
    forEachLine(file, [this](std::string_view line) {
        const std::string_view name = catalogLineName(line);
        if (!name.empty()) {
            const std::string_view kept = names.add(name);
            lines.push_back({kept, names.addUpperCase(kept), nullptr});
        }
    });
    readFailed = !file.isOpen() || file.failed();
    if (readFailed) {
        lines.clear();
        names.clear();
    } else if (stamped && isSettled(opened, realTimeNanoseconds())) {
        stamp = opened;
    }
}
