#pragma once
#include <string>

// Whether a configuration still stands in for its file. At X-Plane's start and after an enable each
// configuration is an empty stand-in for the aircraft's file until the load that reads it, which
// may wait a load delay. Until then nothing is written from it, over a file or as a copy, and edits
// made to it go at that load, each said in a line. Each kind of configuration (keypad, Stream Deck,
// X-Touch Mini) holds one mark, which the one write function (config/PilotFileWrite.h) asks first:
// the one case the file gate (FileGate.h), which knows only the files, cannot answer. Main thread.
class UnreadMark {
  public:
    // From here on it stands in for its file, until clear(). holdsEdits: it holds edits not saved
    // before an enable (left at the disable, or typed in an editor open meanwhile), which go at the
    // load for that reason.
    void set(bool holdsEdits) {
        unread = true;
        editsLeftAtDisable = holdsEdits;
    }
    // What it holds from here on was read from its file, or is its own.
    void clear() { unread = false; }
    bool isSet() const { return unread; }

    // "" when a write may go; else logs and returns the "[WARNING] Not written: TARGET; the WHAT has
    // not been read ..." line (WHAT e.g. "keypad configuration").
    std::string refuseWrite(const std::string& what, const std::string& target) const;
    // True, after the line saying the edits of WHAT FILE were dropped, when it is set and EDITED:
    // the caller then forgets those edits. keptInCopy: an AutoSave copy holds them as they are.
    bool dropsEdits(const std::string& what, const std::string& file, bool edited,
                    bool keptInCopy = false) const;

  private:
    bool unread = false;
    bool editsLeftAtDisable = false;
};

// "[WARNING] The unsaved changes of the WHAT FILE were dropped: REASON"; FILE may be "".
void logDroppedEdits(const std::string& what, const std::string& file, const std::string& reason);
