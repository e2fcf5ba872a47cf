/*
 * Keeps at most one file dialog: open replaces any earlier one, and waiting, polled each frame,
 * reports it pending until it ends, then copies the chosen path and destroys it.
 */
#include "plugin/editor/common/PendingFileDialog.h"

#include "plugin/base/Utilities.h"

void PendingFileDialog::open(const std::string& filter, bool save) {
    close();
    FileDialog* created = createFileDialog();
    dialog.reset(created);
    created->open(getXPlaneDirectory(), filter, save);
}

bool PendingFileDialog::waiting(std::string& path) {
    path.clear();
    FileDialog* shown = dialog.get();
    if (shown == nullptr) {
        return false;
    }
    // A dialog no longer shown counts as finished, even without isClosed, so the wait ends with an
    // empty path unless isOk.
    if (shown->IsShown() && !shown->isClosed() && !shown->isOk()) {
        return true;
    }
    if (shown->isOk()) {
        path = shown->selectedPath();
    }
    close();
    return false;
}
