#pragma once
#include "plugin/base/FileStamp.h"
#include "plugin/base/LargeMemory.h"
#include "plugin/base/NameArena.h"

#include "XPLMUtilities.h"

#include <string>
#include <string_view>
#include <vector>

// The names of a command list file as last read, kept while the file stays as it was, each with
// its handle once X-Plane knew it. X-Plane never drops a command, so a handle found once stands
// for the whole run; a name it did not know is asked about again each time.
class KeptCommandFile {
  public:
    struct Line {
        std::string_view name;
        std::string_view upperName;
        XPLMCommandRef command = nullptr;
    };

    // The lines of the file at path, read again when it is another file or changed. A file that
    // cannot be read, or fails midway, gives no lines. Views last until the file is read again.
    void refresh(const std::string& path);
    size_t lineCount() const { return lines.size(); }
    // The file could not be opened or failed midway.
    bool unread() const { return readFailed; }
    // Each line X-Plane knows a command of, in file order, repeats included.
    template <typename EachLine> void forEachCommand(EachLine&& each) {
        for (Line& line : lines) {
            if (line.command == nullptr) {
                line.command = XPLMFindCommand(line.name.data());
            }
            if (line.command != nullptr) {
                each(static_cast<const Line&>(line));
            }
        }
    }

  private:
    void read();

    std::string path;
    FileStamp stamp; // of the file as read; no file has the default one
    bool readFailed = false;
    NameArena names;
    LargeVector<Line> lines;
};
