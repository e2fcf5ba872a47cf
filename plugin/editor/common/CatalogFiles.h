#pragma once
#include "plugin/base/LargeMemory.h"
#include "plugin/base/NameArena.h"

#include <string>
#include <string_view>
#include <vector>

// The plain-text name lists the catalog falls back on: X-Plane's DataRefs.txt and Commands.txt and
// the dataref browser's last-run files. Pure text work, no X-Plane calls.

// The name a list line starts with: the line cut at its first line feed, carriage return, tab or
// blank.
std::string_view catalogLineName(std::string_view line);

// True for the name the catalog never lists, in any letter case.
bool isGroundStatusName(std::string_view name);

// The dataref names of DataRefs.txt, each with whether the file calls it deprecated, in name order
// (byte by byte), one entry a name.
class DataRefsList {
  public:
    struct Entry {
        std::string_view name; // in the list's own name store
        bool deprecated = false;
    };

    // A dataref line (one holding "/"); other lines are skipped. A line is deprecated only from
    // X-Plane 12 on (version 12000) and when it says so. Lines of any length count whole.
    void addLine(std::string_view line, int xplaneVersion);
    // After the last line: name order, and of several lines of one name the last one stands.
    void finish();
    void clear() {
        entries_.clear();
        names.clear();
    }

    bool empty() const { return entries_.empty(); }
    const LargeVector<Entry>& entries() const { return entries_; }
    bool isDeprecated(std::string_view name) const;

  private:
    LargeVector<Entry> entries_;
    NameArena names;
};
