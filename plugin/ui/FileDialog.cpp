/*
 * Lets the user pick a file to open, or a folder and file name to save, in a tree under a root
 * path. open normalises the root, builds a fresh DirectoryNode tree and shows the window. The
 * first BuildContents frame then starts a worker thread that scans and filters the tree, while a
 * modal popup shows the count and offers Cancel. The tree is drawn only once scanRunning is
 * cleared. Clicks set selectedFolderPath and selectedFileName; Cancel sets closed and Open or Save
 * sets ok. stopScan cancels the worker and joins it before the tree is replaced or the dialog is
 * destroyed.
 */
#include "plugin/ui/FileDialog.h"

#include "plugin/base/CallbackGuard.h"
#include "plugin/base/Logging.h"
#include "plugin/base/Utilities.h"
#include "plugin/ui/FontFiles.h"
#include "plugin/ui/ImGuiContextScope.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int kDialogWidth = 600;
constexpr int kDialogHeight = 500;
constexpr float kFontPixels = 14.0f;
constexpr float kRootPathWidth = 450.0f;
constexpr float kFilterWidth = 200.0f;
constexpr float kSelectionX = 110.0f;
constexpr const char* kLoadingPopup = "Loading Files";
const ImVec4 kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const ImVec4 kYellow(1.0f, 1.0f, 0.0f, 1.0f);

// Backslashes as slashes, blanks trimmed, at most 1999 characters, ending in '/'.
std::string normalisedRoot(const std::string& text) {
    std::string root = text;
    std::replace(root.begin(), root.end(), '\\', '/');
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    root.erase(root.begin(), std::find_if_not(root.begin(), root.end(), blank));
    root.erase(std::find_if_not(root.rbegin(), root.rend(), blank).base(), root.end());
    root = root.substr(0, FileDialog::kPathSize - 1);
    if (root.empty() || root.back() != '/') {
        root += '/';
    }
    return root;
}

void copyInto(char* buffer, size_t size, const std::string& text) {
    // strlcpy truncates the text to size - 1 bytes and always ends it with a terminator.
    strlcpy(buffer, text.c_str(), size);
}

} // namespace

FileDialog::FileDialog(int left, int top, int right, int bottom, XPLMWindowDecoration decoration)
    : QntImWindow(left, top, right, bottom, decoration) {
    ChangeTitle("File Selector");
}

FileDialog::~FileDialog() {
    stopScan();
}

void FileDialog::ConfigureContext() {
    addFontFile(SystemFontPath("Roboto-Regular.ttf"), kFontPixels);
}

void FileDialog::stopScan() {
    // Closing or re-opening during a long scan stops it instead of waiting for it.
    progress.cancel = true;
    // The worker's scan receives progress, so it sees the flag; join then waits for it to return.
    if (scanThread.joinable()) {
        scanThread.join();
    }
}

void FileDialog::open(const std::string& rootPath, const std::string& filterText, bool save) {
    saveMode = save;
    // The tree must be stopped before root is replaced, because the worker holds a raw pointer to
    // the old tree.
    stopScan();
    rootText = normalisedRoot(rootPath);
    copyInto(rootBuffer, sizeof rootBuffer, rootText);
    root = std::make_unique<DirectoryNode>(rootText);
    root->excludedNames = {"Custom Scenery", "Global Scenery"};
    selectedFileName.clear();
    setFilter(filterText);
    closed = false;
    ok = false;
    // With frameCount at zero, the next BuildContents starts the scan of the new tree.
    frameCount = 0;
    if (!IsShown()) {
        SetShown(true);
    }
}

std::string FileDialog::selectedPath() const {
    if (selectedFolderPath.empty() || selectedFileName.empty()) {
        return "";
    }
    // Empty unless both a folder and a file are chosen; the joined path is cut to fit kPathSize
    // with its terminator.
    return (selectedFolderPath + selectedFileName).substr(0, kPathSize - 1);
}

void FileDialog::setFilter(const std::string& text) {
    // Cut so that it fits filterBuffer with its terminator.
    filter = text.substr(0, kFilterSize - 1);
    copyInto(filterBuffer, sizeof filterBuffer, filter);
}

void FileDialog::startScan() {
    if (scanThread.joinable()) {
        scanThread.join();
    }
    scanRunning = true;
    listingLogged = false;
    progress.filesFound = 0;
    progress.cancel = false;
    // The worker alone touches the tree until it clears scanRunning.
    DirectoryNode* tree = root.get();
    // Upper-cased once and captured by value, so the worker never reads the filter member that the
    // UI edits.
    const std::string upperFilter = toUpperString(filter.c_str());
    scanThread = std::thread([this, tree, upperFilter] {
        guardVoidCallback("file dialog scan", [&] {
            tree->scan(progress);
            tree->applyFilter(upperFilter);
        });
        // Set after the guarded call returns; from this point the UI thread may draw and change
        // the tree.
        scanRunning = false;
    });
}

// Runs on the UI thread; BuildContents reaches drawFilter only after the scan has ended, so the
// tree is no longer the worker's.
void FileDialog::applyFilter() {
    selectedFileName.clear();
    if (root) {
        root->clearSelection();
        root->applyFilter(toUpperString(filter.c_str()));
    }
}

// Selectable has already toggled node.selected. When it is now set, every other selection is
// cleared so only this folder stays marked. Deselecting leaves selectedFolderPath as it was.
void FileDialog::selectFolder(DirectoryNode& node) {
    selectedFolderPath = node.path;
    selectedFileName.clear();
    if (node.selected) {
        root->clearSelection();
        node.selected = true;
    }
}

void FileDialog::selectFile(DirectoryNode& node, FileEntry& file, bool selected) {
    // Deselecting a file clears only the file name; the folder stays chosen.
    if (!selected) {
        file.selected = false;
        selectedFileName.clear();
        return;
    }
    selectedFolderPath = node.path;
    selectedFileName = file.name;
    root->clearSelection();
    file.selected = true;
}

// ---- drawing

void FileDialog::BuildContents() {
    // open resets frameCount, so the first frame after each open starts the scan and opens the
    // popup.
    if (++frameCount == 1) {
        startScan();
        ImGui::OpenPopup(kLoadingPopup);
    }
    // While the popup is drawn nothing else is, including the frame in which it closes.
    if (drawLoadingPopup() || !root) {
        return;
    }
    if (scanRunning) {
        // A focus change closed the popup, but the tree is still the worker's.
        ImGui::OpenPopup(kLoadingPopup);
        return;
    }
    logListingOnce();
    ImGui::PushItemWidth(kRootPathWidth);
    ImGui::InputText("Root Path##FileRootPath", rootBuffer, sizeof rootBuffer);
    ImGui::PopItemWidth();
    ImGui::SameLine();
    if (ImGui::Button("Apply##ApplyNewPath")) {
        // The typed root is normalised and scanned afresh on the next frame; returning here keeps
        // the replaced tree from being drawn.
        open(std::string(rootBuffer), filter, saveMode);
        return;
    }
    drawFilter();
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    // Fills the window's width and the height left below the filter row, keeping about 35 pixels
    // for the button row.
    ImGui::BeginChild("FileListChild",
                      ImVec2(static_cast<float>(width) - 15.0f,
                             static_cast<float>(height) - ImGui::GetCursorPosY() - 35.0f),
                      true);
    drawTree(*root, true);
    ImGui::EndChild();
    drawButtons();
    drawSelection();
}

bool FileDialog::drawLoadingPopup() {
    if (!ImGui::BeginPopupModal(kLoadingPopup, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        return false;
    }
    ImGui::NewLine();
    // filesFound is read here while the worker is still counting.
    ImGui::Text("          %s Please Wait...          ", formatThousands(progress.filesFound).c_str());
    ImGui::NewLine();
    ImGui::SetCursorPosX(ImGui::GetWindowWidth() / 2.0f - 20.0f);
    if (ImGui::Button("Cancel##PopulateCancel")) {
        cancelScan();
    }
    if (!scanRunning) {
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    return true;
}

// Logged by the frame that lays the list out, so a click that comes after the line finds it in place.
void FileDialog::logListingOnce() {
    // startScan clears the flag, so the listing is logged once per scan.
    if (listingLogged) {
        return;
    }
    listingLogged = true;
    logMessage("File Selector: %s files listed under %s", formatThousands(progress.filesFound).c_str(),
               rootText.c_str());
}

void FileDialog::drawFilter() {
    ImGui::PushItemWidth(kFilterWidth);
    if (ImGui::InputText("Filter##FileFilter", filterBuffer, sizeof filterBuffer)) {
        // The typed filter changes the tree only when Apply is pressed.
        filter = filterBuffer;
    }
    ImGui::PopItemWidth();
    ImGui::SameLine();
    if (ImGui::Button("Apply##ApplyNewFilter")) {
        applyFilter();
    }
}

// In open mode, folders without a match are hidden. In save mode, every folder is drawn with a
// "Select This Folder" item. Files are listed only when they match. The path in each label keeps
// ImGui IDs unique between folders of the same name.
void FileDialog::drawTree(DirectoryNode& node, bool isRoot) {
    // Saving chooses a folder: one without a listed file (a new aircraft's) is offered too.
    if (!node.matches && !saveMode) {
        return;
    }
    if (isRoot) {
        ImGui::SetNextItemOpen(true, ImGuiCond_Once);
    }
    // A collapsed node draws no children, and TreePop is reached only when TreeNode returned true.
    if (!ImGui::TreeNode((node.name + "##" + node.path).c_str())) {
        return;
    }
    if (saveMode) {
        ImGui::PushStyleColor(ImGuiCol_Text, kYellow);
        if (ImGui::Selectable(("Select This Folder##" + node.path + "Select This Folder").c_str(),
                              &node.selected)) {
            selectFolder(node);
        }
        ImGui::PopStyleColor();
    }
    for (DirectoryNode& child : node.children) {
        drawTree(child, false);
    }
    for (FileEntry& file : node.files) {
        if (!file.matches) {
            continue;
        }
        ImGui::PushStyleColor(ImGuiCol_Text, kGreen);
        if (ImGui::Selectable((file.name + "##" + node.path + file.name).c_str(), &file.selected)) {
            selectFile(node, file, file.selected);
        }
        ImGui::PopStyleColor();
    }
    ImGui::TreePop();
}

// closed and ok are only set here, for the caller to read; Open or Save appears only when both a
// folder and a file name are chosen.
void FileDialog::drawButtons() {
    if (ImGui::Button("Cancel")) {
        closed = true;
    }
    if (!selectedFileName.empty() && !selectedFolderPath.empty()) {
        ImGui::SameLine();
        if (ImGui::Button(saveMode ? "Save" : "Open")) {
            ok = true;
        }
    }
}

void FileDialog::drawSelection() {
    ImGui::SameLine(kSelectionX);
    if (!saveMode) {
        ImGui::TextColored(kGreen, "%s%s", selectedFolderPath.c_str(), selectedFileName.c_str());
        return;
    }
    ImGui::TextColored(kGreen, "%s", selectedFolderPath.c_str());
    ImGui::SameLine();
    // Refilled from selectedFileName every frame, so the typed name lives in selectedFileName; a
    // name typed into an empty field enables Save from the next frame.
    copyInto(fileBuffer, sizeof fileBuffer, selectedFileName);
    ImGui::PushItemWidth(kFilterWidth);
    if (ImGui::InputText("File", fileBuffer, sizeof fileBuffer)) {
        selectedFileName = fileBuffer;
    }
    ImGui::PopItemWidth();
}

FileDialog* createFileDialog() {
    ImGuiContextScope keep;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // Works out a 600 by 500 rectangle; the dialog is created with new, its ImGui context is set
    // up, and it is centred before it is returned.
    QntImWindow::NewWindowRect(kDialogWidth, kDialogHeight, left, top, right, bottom);
    auto* dialog = new FileDialog(left, top, right, bottom, xplm_WindowDecorationRoundRectangle);
    dialog->InitContext();
    dialog->CenterOnMainMonitor();
    return dialog;
}
