/*
 * Both checks return at once while the mark is clear; otherwise they build a warning line and log
 * it, and refuseWrite also returns it.
 */
#include "plugin/model/UnreadMark.h"

#include "plugin/base/Logging.h"

std::string UnreadMark::refuseWrite(const std::string& what, const std::string& target) const {
    if (!unread) {
        return std::string();
    }
    // An empty target leaves out the "TARGET; " part.
    const std::string written = target.empty() ? std::string() : target + "; ";
    const std::string line = "[WARNING] Not written: " + written + "the " + what +
                             " has not been read from its file yet (the configurations are still loading)";
    logText(line);
    return line;
}

bool UnreadMark::dropsEdits(const std::string& what, const std::string& file, bool edited,
                            bool keptInCopy) const {
    // Nothing is logged when the mark is clear or nothing was edited.
    if (!unread || !edited) {
        return false;
    }
    // The reason follows how set() was called: with holdsEdits, the edits predate the enable's
    // read.
    const std::string why = editsLeftAtDisable
                                ? "they were not saved before the enable, which reads its file again"
                                : "they were made before it was read from its file";
    logDroppedEdits(what, file, keptInCopy ? why + "; an AutoSave copy keeps them" : why);
    return true;
}

void logDroppedEdits(const std::string& what, const std::string& file, const std::string& reason) {
    const std::string named = file.empty() ? what : what + " " + file;
    logText("[WARNING] The unsaved changes of the " + named + " were dropped: " + reason);
}
