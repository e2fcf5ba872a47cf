/*
 * Checks the file selector in two layers: DirectoryNode's own scan of a folder tree, run
 * synchronously through scannedRoot on the folders TemporaryTree builds, and FileDialog, which
 * runs that scan on a worker thread while the host's frames draw its window. The helpers walk the
 * resulting node tree (children, file names, counts, selections) without touching ImGui. ScanHold
 * hooks ScanProgress::enteringFolder so the worker stops inside a chosen folder until cancel is
 * raised, letting a test cancel or delete the dialog at a known point of the scan and then count
 * any folders entered after it. Dialog tests start the scan with open, wait for isScanRunning to
 * turn false, and find tree items by the "name##path" labels the list draws.
 */
#include "TemporaryTree.h"
#include "UiFixture.h"
#include "WindowDriver.h"

#include "plugin/ui/FileDialog.h"

#include "XPLMDisplay.h"

#include <imgui_internal.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Linear search of the direct children by name; the first match wins and nullptr means none. The
// template serves both const and non-const nodes.
template <typename Node> Node* child(Node& node, const std::string& name) {
    for (auto& c : node.children) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

// Names in the node's own order; with matchingOnly only files whose matches flag the last
// applyFilter set are kept.
std::vector<std::string> fileNames(const DirectoryNode& node, bool matchingOnly = false) {
    std::vector<std::string> names;
    for (const FileEntry& file : node.files) {
        if (!matchingOnly || file.matches) {
            names.push_back(file.name);
        }
    }
    return names;
}

// Files of the node and of every folder below it; TemporaryTree's own tree holds 7.
int countFiles(const DirectoryNode& node) {
    int count = static_cast<int>(node.files.size());
    for (const DirectoryNode& c : node.children) {
        count += countFiles(c);
    }
    return count;
}

// Counts selected folders as well as files, over the whole subtree, so "one selection at a time"
// can be checked in one number.
int countSelected(const DirectoryNode& node) {
    int count = node.selected ? 1 : 0;
    for (const FileEntry& file : node.files) {
        count += file.selected ? 1 : 0;
    }
    for (const DirectoryNode& c : node.children) {
        count += countSelected(c);
    }
    return count;
}

// The two scenery names are excluded the way the dialog excludes them; the scan runs on the
// calling thread with a fresh ScanProgress that has no hook and no cancel.
DirectoryNode scannedRoot(const std::string& path) {
    DirectoryNode root(path);
    root.excludedNames = {"Custom Scenery", "Global Scenery"};
    ScanProgress progress;
    root.scan(progress);
    return root;
}

// Polls every millisecond for up to 30 s and returns false on timeout, so an ASSERT fails instead
// of the test hanging.
bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Holds a scan in the first folder it enters below a given one until the scan is cancelled (or a
// deadline passes), and counts the folders the scan enters after that.
class ScanHold {
  public:
    // The hook runs on the scan's worker thread and captures progress by reference, so the
    // ScanHold and the progress must outlive the scan. Only a folder strictly below below holds it
    // (longer and starting with it), and only the first one; every later call just counts.
    ScanHold(ScanProgress& progress, const std::string& below) {
        progress.enteringFolder = [this, &progress, below](const std::string& folder) {
            if (wasHeld) {
                ++foldersAfter;
            } else if (folder.size() > below.size() && folder.compare(0, below.size(), below) == 0) {
                wasHeld = true;
                holding = true;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                // Waits for cancel for at most 60 s; sawCancel is left false when the deadline
                // ended the wait.
                while (!progress.cancel && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                sawCancel = progress.cancel.load();
            }
        };
    }

    // Atomics because the worker writes them while the test thread reads them.
    std::atomic<bool> holding{false};
    std::atomic<bool> sawCancel{false};
    std::atomic<int> foldersAfter{0};

  private:
    std::atomic<bool> wasHeld{false};
};

TEST(DirectoryNodeTest, NamesComeFromTheLastComponent) {
    // The name is the last path component, with a trailing slash or backslash dropped and
    // backslashes taken as separators.
    EXPECT_EQ(DirectoryNode("C:/X-Plane 12/").name, "X-Plane 12");
    EXPECT_EQ(DirectoryNode("C:\\X-Plane 12\\Aircraft\\").name, "Aircraft");
    EXPECT_EQ(DirectoryNode("plain").name, "plain");
}

// "Custom Scenery" is skipped at the root but scanned under b, with its path built from the root's
// and ending in a slash.
TEST(DirectoryNodeTest, ExcludedNamesAreSkippedAtTheRootOnly) {
    TemporaryTree tree;
    const DirectoryNode root = scannedRoot(tree.path());
    EXPECT_EQ(fileNames(root), (std::vector<std::string>{"X-Keys_Root.json", "notes.txt"}));
    EXPECT_EQ(child(root, "Custom Scenery"), nullptr);
    EXPECT_EQ(child(root, "Global Scenery"), nullptr);
    ASSERT_NE(child(root, "b"), nullptr);
    const DirectoryNode* deeper = child(*child(root, "b"), "Custom Scenery");
    ASSERT_NE(deeper, nullptr);
    EXPECT_EQ(fileNames(*deeper), (std::vector<std::string>{"X-Keys_deep.json"}));
    EXPECT_EQ(deeper->path, tree.path() + "b/Custom Scenery/");
    EXPECT_EQ(countFiles(root), 7);
}

// An aircraft folder linked from another disk lists as its copy does; a linked file lists as a
// file; a link back up to a folder the scan is in, and one to nothing, are left out.
TEST(DirectoryNodeTest, LinksAreListedAndEnteredLikeTheRestButALinkBackUpIsNot) {
    TemporaryTree tree;
    const TemporaryFolder otherDisk("tovenal-other-disk");
    const fs::path plane = fs::path(otherDisk.path()) / "Plane";
    fs::create_directories(plane / "liveries");
    std::ofstream(plane / "Plane.acf") << "A";
    std::ofstream(plane / "liveries" / "red.png") << "B";
    // Copied is a real copy to compare counts with; Linked is a folder link to the plane; "again"
    // links the plane from inside itself and "root" links the tree's root from the plane, both
    // leading back to a folder the scan is already in; c gets one file link and one dangling link.
    fs::copy(plane, tree.root / "Copied", fs::copy_options::recursive);
    fs::create_directory_symlink(plane, tree.root / "Linked");
    fs::create_directory_symlink(plane, plane / "liveries" / "again");
    fs::create_directory_symlink(tree.root, plane / "root");
    fs::create_symlink(plane / "Plane.acf", tree.root / "c" / "Plane.acf");
    fs::create_symlink(tree.root / "nothing", tree.root / "c" / "gone.json");

    const DirectoryNode root = scannedRoot(tree.path());
    const DirectoryNode* linked = child(root, "Linked");
    const DirectoryNode* copied = child(root, "Copied");
    ASSERT_NE(linked, nullptr);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(linked->path, tree.path() + "Linked/");
    EXPECT_EQ(fileNames(*linked), (std::vector<std::string>{"Plane.acf"}));
    ASSERT_NE(child(*linked, "liveries"), nullptr);
    EXPECT_EQ(fileNames(*child(*linked, "liveries")), (std::vector<std::string>{"red.png"}));
    EXPECT_EQ(countFiles(*linked), countFiles(*copied));
    EXPECT_EQ(child(*linked, "root"), nullptr) << "the link back to the root";
    EXPECT_EQ(child(*child(*linked, "liveries"), "again"), nullptr) << "the link back to the plane";
    // The linked file is listed by its link's name; the dangling gone.json is not.
    EXPECT_EQ(fileNames(*child(root, "c")), (std::vector<std::string>{"Plane.acf", "notes.txt"}));
}

TEST(DirectoryNodeTest, TheFilterIgnoresCaseAndPrunesFoldersWithoutMatches) {
    TemporaryTree tree;
    DirectoryNode root = scannedRoot(tree.path());
    // "X-KEYS_" matches "X-Keys_" files, so case is ignored; applyFilter returns whether anything
    // below matched, c has no matching file and so is marked as not matching, and the empty filter
    // marks everything matching again.
    EXPECT_TRUE(root.applyFilter("X-KEYS_"));
    EXPECT_EQ(fileNames(root, true), (std::vector<std::string>{"X-Keys_Root.json"}));
    EXPECT_TRUE(child(root, "a")->matches);
    EXPECT_EQ(fileNames(*child(root, "a"), true), (std::vector<std::string>{"X-Keys_Demo.json"}));
    EXPECT_TRUE(child(*child(root, "a"), "deep")->matches);
    EXPECT_TRUE(child(root, "b")->matches);
    EXPECT_FALSE(child(root, "c")->matches);
    EXPECT_FALSE(root.applyFilter("NOTHING LIKE IT"));
    EXPECT_TRUE(root.applyFilter(""));
    EXPECT_TRUE(child(root, "c")->matches);
}

TEST(DirectoryNodeTest, AFolderThatCannotBeListedIsAnEmptyNode) {
    TemporaryTree tree;
    const DirectoryNode missing = scannedRoot(tree.path() + "no such folder/");
    EXPECT_TRUE(missing.files.empty());
    EXPECT_TRUE(missing.children.empty());
    // Only checked when not running as the super-user, who could list the locked folder anyway;
    // the folder still appears as a child, with no files.
    if (::geteuid() != 0) { // the super-user lists any folder
        tree.file("locked/secret.json");
        fs::permissions(tree.root / "locked", fs::perms::none);
        const DirectoryNode root = scannedRoot(tree.path());
        ASSERT_NE(child(root, "locked"), nullptr);
        EXPECT_TRUE(child(root, "locked")->files.empty());
    }
}

TEST(DirectoryNodeTest, ACancelledScanKeepsWhatItRead) {
    TemporaryTree tree;
    DirectoryNode root(tree.path());
    ScanProgress progress;
    // Cancel raised before the scan starts: nothing is read and filesFound stays 0.
    progress.cancel = true;
    root.scan(progress);
    EXPECT_TRUE(root.files.empty());
    EXPECT_TRUE(root.children.empty());
    EXPECT_EQ(progress.filesFound, 0);
}

TEST(DirectoryNodeTest, PathsOfTwoHundredAndSixtyCharactersAreNotEntered) {
    TemporaryTree tree;
    const std::string base = tree.path();
    // fits makes a folder whose path, without its trailing slash, is one character short of
    // kLongestPath; tooLong reaches kLongestPath exactly and is the one left out.
    const std::string fits(DirectoryNode::kLongestPath - base.size() - 1, 'f');
    const std::string tooLong(DirectoryNode::kLongestPath - base.size(), 'l');
    tree.file(fits + "/in.json");
    tree.file(tooLong + "/out.json");
    const DirectoryNode root = scannedRoot(base);
    EXPECT_NE(child(root, fits), nullptr);
    EXPECT_EQ(child(root, tooLong), nullptr);
}

// ---- the dialog

class FileDialogTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Every test gets a dialog created hidden; open shows it and starts a scan.
        dialog = createFileDialog();
    }

    // Frames until the scan is over and the tree is drawn.
    void runUntilScanned() {
        host->runFrame();
        ASSERT_TRUE(waitFor([this] { return !dialog->isScanRunning(); }));
        host->runFrames(3);
    }

    ImGuiID fileItem(WindowDriver& driver, const std::string& name) {
        const std::string child = driver.childWindowName("File Selector", "FileListChild");
        const DirectoryNode* root = dialog->rootNode();
        // A file's ID is the path of tree labels inside the list's child window: the root node
        // "name##path", then the file "name##" followed by the root's path and the name.
        return driver.idOfPath(child, {root->name + "##" + root->path, name + "##" + root->path + name});
    }

    TemporaryTree tree;
    FileDialog* dialog = nullptr;
};

TEST_F(FileDialogTest, CreatedHiddenAndShownByOpenWithANormalisedRoot) {
    const XPLMWindowID id = dialog->WindowId();
    EXPECT_FALSE(host->window(id)->visible);
    EXPECT_EQ(host->window(id)->title, "File Selector");
    const xpsim::Rect g = geometryOf(id);
    // Left, top, right, bottom: 600 wide and 500 high, with top above bottom as X-Plane counts
    // window coordinates.
    EXPECT_EQ((std::vector<int>{g.left, g.top, g.right, g.bottom}), (std::vector<int>{660, 790, 1260, 290}));
    // open trims the spaces, turns backslashes into slashes and adds a trailing slash; an empty
    // root becomes "/".
    dialog->open("  C:\\X-Plane 12  ", "x-keys_", false);
    EXPECT_TRUE(host->window(id)->visible);
    EXPECT_EQ(dialog->rootPath(), "C:/X-Plane 12/");
    EXPECT_EQ(dialog->filterText(), "x-keys_");
    dialog->open("", "", false);
    EXPECT_EQ(dialog->rootPath(), "/");
}

TEST_F(FileDialogTest, TheScanShowsTheFilteredTreeAndAFileOpens) {
    dialog->open(tree.path(), "x-keys_", false);
    runUntilScanned();
    DirectoryNode* root = dialog->rootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(fileNames(*root, true), (std::vector<std::string>{"X-Keys_Root.json"}));
    // The filter hides files from the list, but filesFound still counts all 7 read.
    EXPECT_EQ(dialog->filesFound(), 7);

    WindowDriver driver(*host, dialog->WindowId());
    // locate returns a negative value when the button is not drawn: no "Open" until a file is
    // chosen.
    EXPECT_LT(driver.locate("File Selector", "Open", 75.0f), 0.0f); // nothing chosen: no "Open"
    const float item = driver.locateId(fileItem(driver, "X-Keys_Root.json"), 60.0f);
    ASSERT_GT(item, 0.0f);
    driver.click(60.0f, item);
    host->runFrames(2);
    EXPECT_EQ(dialog->selectedFile(), "X-Keys_Root.json");
    EXPECT_EQ(dialog->selectedPath(), tree.path() + "X-Keys_Root.json");
    const float open = driver.locate("File Selector", "Open", 75.0f);
    ASSERT_GT(open, 0.0f);
    driver.click(75.0f, open);
    host->runFrames(2);
    // Open raises isOk without closing; deleting the dialog leaves no live window.
    EXPECT_TRUE(dialog->isOk());
    EXPECT_FALSE(dialog->isClosed());
    deleteWindow(dialog);
    EXPECT_EQ(ImgWindow::LiveWindowCount(), 0u);
}

TEST_F(FileDialogTest, OneSelectionAtATimeAcrossFolders) {
    dialog->open(tree.path(), "", true);
    runUntilScanned();
    DirectoryNode& root = *dialog->rootNode();
    DirectoryNode& a = *child(root, "a");
    root.files[0].selected = true;
    // Choosing a file clears the choice in any other folder, and choosing a folder clears the
    // file, so the tree always holds one selection.
    dialog->selectFile(root, root.files[0], true);
    a.files[0].selected = true;
    dialog->selectFile(a, a.files[0], true);
    EXPECT_EQ(countSelected(root), 1);
    EXPECT_EQ(dialog->selectedPath(), tree.path() + "a/" + a.files[0].name);
    a.selected = true;
    dialog->selectFolder(a);
    EXPECT_EQ(countSelected(root), 1);
    EXPECT_EQ(dialog->selectedFolder(), tree.path() + "a/");
    // A folder alone gives no path until setSelectedFile names a file in it.
    EXPECT_EQ(dialog->selectedPath(), ""); // a folder alone is no path yet
    dialog->setSelectedFile("New.json");
    EXPECT_EQ(dialog->selectedPath(), tree.path() + "a/New.json");
}

// Saving chooses a folder: one holding no file (a new aircraft's) is drawn in a save dialog; an
// open dialog leaves it out.
TEST_F(FileDialogTest, AFolderWithoutFilesIsOfferedWhenSaving) {
    fs::create_directories(tree.root / "New Plane");
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        dialog->open(tree.path(), "", save);
        runUntilScanned();
        WindowDriver driver(*host, dialog->WindowId());
        const std::string list = driver.childWindowName("File Selector", "FileListChild");
        const DirectoryNode* root = dialog->rootNode();
        // A folder's label ends its path with a slash, unlike a file's.
        const ImGuiID folder = driver.idOfPath(
            list, {root->name + "##" + root->path, "New Plane##" + root->path + "New Plane/"});
        EXPECT_EQ(driver.locateId(folder, 75.0f) > 0.0f, save);
    }
}

TEST_F(FileDialogTest, ApplyingANewRootInASaveDialogRescansAndStaysASaveDialog) {
    dialog->open(tree.path(), "", true);
    runUntilScanned();
    // Passing isSaveMode back into open keeps the dialog in save mode while the new root, given
    // without a trailing slash, is scanned.
    dialog->open(tree.path() + "a", "", dialog->isSaveMode());
    runUntilScanned();
    EXPECT_TRUE(dialog->isSaveMode());
    EXPECT_EQ(dialog->rootNode()->name, "a");
    EXPECT_EQ(fileNames(*dialog->rootNode()), (std::vector<std::string>{"X-Keys_Demo.json", "readme.txt"}));
}

TEST_F(FileDialogTest, CancellingTheScanShowsWhatWasReadAtOnce) {
    for (int folder = 0; folder < 20; ++folder) {
        for (int file = 0; file < 100; ++file) {
            tree.file("many/" + std::to_string(folder) + "/" + std::to_string(file) + ".json");
        }
    }
    // The 7 files of the base tree plus 20 folders of 100, 2007 in all.
    const int filesInTree = 7 + 20 * 100;
    ScanHold hold(dialog->scanProgress(), tree.path() + "many/");
    dialog->open(tree.path(), "", false);
    host->runFrame(); // the scan starts
    ASSERT_TRUE(waitFor([&] { return hold.holding.load(); }));
    dialog->cancelScan(); // what the popup's "Cancel" does
    ASSERT_TRUE(waitFor([&] { return !dialog->isScanRunning(); }));
    host->runFrames(2);
    EXPECT_TRUE(hold.sawCancel);
    // The held folder must be the last one entered: the worker checks cancel before going deeper.
    EXPECT_EQ(hold.foldersAfter, 0) << "the scan went on after the cancel";
    ASSERT_NE(dialog->rootNode(), nullptr);
    EXPECT_LT(dialog->filesFound(), filesInTree);
    // What was read before the cancel is both counted and shown.
    EXPECT_EQ(countFiles(*dialog->rootNode()), dialog->filesFound());
    EXPECT_FALSE(dialog->isClosed());
}

// Outside the window only the log tells that the listing ended: one line, from the frame that
// first lays the list out, so a click after the line finds the list in place.
TEST_F(FileDialogTest, TheFrameThatFirstShowsTheListLogsHowManyFilesItHolds) {
    // Counts log lines naming this tree's root, whatever their file count.
    const auto listedLines = [this] {
        int lines = 0;
        for (const std::string& line : host->logLines()) {
            lines += line.find("files listed under " + tree.path()) != std::string::npos;
        }
        return lines;
    };
    // Holding in a/ keeps the worker busy while three frames run, and no line may be logged during
    // them.
    ScanHold hold(dialog->scanProgress(), tree.path() + "a/");
    dialog->open(tree.path(), "", false);
    host->runFrame();
    ASSERT_TRUE(waitFor([&] { return hold.holding.load(); }));
    host->runFrames(3);
    EXPECT_EQ(listedLines(), 0) << "logged while the worker still lists";
    dialog->cancelScan();
    ASSERT_TRUE(waitFor([&] { return !dialog->isScanRunning(); }));
    WindowDriver driver(*host, dialog->WindowId());
    // The dialog's own ImGui context is made current before its windows are looked up by name.
    ImGui::SetCurrentContext(dialog->Context());
    const std::string list = driver.childWindowName("File Selector", "FileListChild");
    // Up to 10 frames for the line to appear; the list's child window must be active in the frame
    // that logged it.
    for (int frame = 0; frame < 10 && listedLines() == 0; ++frame) {
        host->runFrame();
    }
    ASSERT_EQ(listedLines(), 1) << host->logText();
    ImGui::SetCurrentContext(dialog->Context());
    const ImGuiWindow* listWindow = ImGui::FindWindowByName(list.c_str());
    EXPECT_TRUE(listWindow != nullptr && listWindow->Active) << "the line's frame laid the list out";
    EXPECT_TRUE(host->logText().find("File Selector: " + std::to_string(dialog->filesFound()) +
                                     " files listed under " + tree.path() + "\n") != std::string::npos)
        << host->logText();
    host->runFrames(3);
    EXPECT_EQ(listedLines(), 1) << "once a listing";
    // A new open starts a new listing, which logs its own line.
    dialog->open(tree.path(), "", false);
    runUntilScanned();
    EXPECT_EQ(listedLines(), 2) << "again for a new listing";
}

TEST_F(FileDialogTest, LosingTheFocusDuringTheScanNeverShowsTheTreeBeforeItIsRead) {
    // 100 folders of 200 files, enough that the scan is normally still running when the focus
    // goes.
    for (int folder = 0; folder < 100; ++folder) {
        for (int file = 0; file < 200; ++file) {
            tree.file("many/" + std::to_string(folder) + "/" + std::to_string(file) + ".json");
        }
    }
    dialog->open(tree.path(), "", false);
    host->runFrames(2); // the scan starts; the modal popup takes the keyboard
    XPLMTakeKeyboardFocus(nullptr);
    host->runFrame(); // the focus loss closes every popup
    const bool running = dialog->isScanRunning();
    ImGui::SetCurrentContext(dialog->Context());
    // Either the scan had ended, or exactly one popup, the scan's, is still open over the tree.
    EXPECT_TRUE(!running || ImGui::GetCurrentContext()->OpenPopupStack.Size == 1)
        << "the tree is drawn while the worker still fills it";
    runUntilScanned();
    EXPECT_GE(countFiles(*dialog->rootNode()), 20000);
}

TEST_F(FileDialogTest, ClosingTheWindowRaisesClosedAndKeepsTheDialog) {
    dialog->open(tree.path(), "", false);
    runUntilScanned();
    host->closeWindow(dialog->WindowId());
    host->runFrames(2);
    EXPECT_TRUE(dialog->isClosed());
    // Closing the window raises isClosed, but the dialog stays alive for its owner to delete.
    EXPECT_EQ(ImgWindow::LiveWindowCount(), 1u);
}

TEST_F(FileDialogTest, DeletingTheDialogDuringAScanReturnsPromptly) {
    for (int folder = 0; folder < 50; ++folder) {
        for (int file = 0; file < 20; ++file) {
            tree.file("many/" + std::to_string(folder) + "/" + std::to_string(file) + ".json");
        }
    }
    ScanHold hold(dialog->scanProgress(), tree.path() + "many/");
    dialog->open(tree.path(), "", false);
    host->runFrame();
    ASSERT_TRUE(waitFor([&] { return hold.holding.load(); }));
    // Deletion must raise cancel before waiting for the worker, or the held scan would only end at
    // its 60 s deadline.
    deleteWindow(dialog); // cancels the worker before joining it
    EXPECT_EQ(ImgWindow::LiveWindowCount(), 0u);
    EXPECT_TRUE(hold.sawCancel) << "the held scan was not cancelled";
    EXPECT_EQ(hold.foldersAfter, 0) << "the scan went on after the cancel";
}

} // namespace
