#pragma once
#include "plugin/ui/FileDialog.h"
#include "plugin/ui/OwnedWindow.h"

#include <string>

// The file dialog an editor opened and waits for: open, polled every frame until the user picks
// a file or gives up, then deleted. Deleted before (the plugin's stop deletes every window, in any
// order), it counts as closed.
class PendingFileDialog {
  public:
    // A dialog on X-Plane's folder showing the files whose names hold the filter.
    void open(const std::string& filter, bool save);
    bool isOpen() const { return dialog.get() != nullptr; }
    // True while the user has not finished with it. Once finished, the dialog is deleted and
    // false returned; path is the chosen file, empty when the user gave up.
    bool waiting(std::string& path);
    void close() { dialog.destroy(); }
    FileDialog* window() const { return dialog.get(); }

  private:
    OwnedWindow<FileDialog> dialog;
};
