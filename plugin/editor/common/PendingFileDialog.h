#pragma once
#include <string>

class FileDialog;

// The file dialog an editor opened and waits for: open, polled every frame until the user picks
// a file or gives up, then deleted.
class PendingFileDialog {
  public:
    PendingFileDialog() = default;
    ~PendingFileDialog();
    PendingFileDialog(const PendingFileDialog&) = delete;
    PendingFileDialog& operator=(const PendingFileDialog&) = delete;

    // A dialog on X-Plane's folder showing the files whose names hold the filter.
    void open(const std::string& filter, bool save);
    bool isOpen() const { return dialog != nullptr; }
    // True while the user has not finished with it. Once finished, the dialog is deleted and
    // false returned; path is the chosen file, empty when the user gave up.
    bool waiting(std::string& path);
    void close();
    FileDialog* window() const { return dialog; }

  private:
    FileDialog* dialog = nullptr;
};
