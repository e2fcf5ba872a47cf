#pragma once
#include "plugin/base/DirectoryNode.h"
#include "plugin/ui/QntImWindow.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

// The plugin's file chooser, "File Selector": opened on a root folder with a file-name filter, in
// open or save mode; a worker thread reads the tree below the root while "Loading Files" shows the
// count; the first frame that shows the list logs how many files were found, the one sign outside
// the window that the listing ended; then the user picks a file (open) or a folder and a file name
// (save). The dialog never hides or deletes itself: it raises ok or closed, and its owner takes
// selectedPath and deletes it with deleteWindow.
class FileDialog : public QntImWindow {
  public:
    static constexpr size_t kPathSize = 2000;
    static constexpr size_t kFilterSize = 200;

    FileDialog(int left, int top, int right, int bottom, XPLMWindowDecoration decoration);
    ~FileDialog() override;

    // Rescans from the root (a running scan is stopped first) and shows the dialog; the scan
    // starts with the next drawn frame.
    void open(const std::string& rootPath, const std::string& filter, bool saveMode);
    // Folder and file together when both are chosen, else empty.
    std::string selectedPath() const;

    bool isOk() const { return ok; }
    bool isClosed() const { return closed; }
    bool isSaveMode() const { return saveMode; }
    bool isScanRunning() const { return scanRunning; }
    int filesFound() const { return progress.filesFound; }
    ScanProgress& scanProgress() { return progress; }
    const std::string& rootPath() const { return rootText; }
    const std::string& filterText() const { return filter; }
    const std::string& selectedFile() const { return selectedFileName; }
    const std::string& selectedFolder() const { return selectedFolderPath; }
    // The tree, once no scan is running.
    DirectoryNode* rootNode() { return scanRunning ? nullptr : root.get(); }

    // What the dialog's widgets do.
    void cancelScan() { progress.cancel = true; }
    void setFilter(const std::string& text);
    void applyFilter();
    void selectFolder(DirectoryNode& node);
    void selectFile(DirectoryNode& node, FileEntry& file, bool selected);
    void setSelectedFile(const std::string& name) { selectedFileName = name; }

  protected:
    void ConfigureContext() override;
    void BuildContents() override;
    void OnHidden() override { closed = true; }

  private:
    void startScan();
    void stopScan();
    bool drawLoadingPopup();
    void logListingOnce();
    void drawRootPath();
    void drawFilter();
    void drawTree(DirectoryNode& node, bool isRoot);
    void drawButtons();
    void drawSelection();

    bool closed = false;
    bool ok = false;
    ScanProgress progress;
    std::unique_ptr<DirectoryNode> root;
    std::atomic<bool> scanRunning{false};
    bool listingLogged = false;
    bool saveMode = false;
    std::string selectedFileName;
    std::string selectedFolderPath;
    int frameCount = 0;
    std::string filter;
    std::string rootText;
    char filterBuffer[kFilterSize] = {};
    char rootBuffer[kPathSize] = {};
    char fileBuffer[kFilterSize] = {};
    std::thread scanThread;
};

// A hidden 600 x 500 dialog, placed; the caller's ImGui context stays current.
FileDialog* createFileDialog();
