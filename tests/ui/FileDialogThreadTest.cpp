#include "TemporaryTree.h"
#include "UiFixture.h"

#include "plugin/ui/FileDialog.h"

#include <chrono>
#include <thread>

namespace {

// The scan thread against the main thread: the count, the running flag and the cancel flag are
// the only state both touch, while the dialog draws, is cancelled, re-opened and deleted.
class FileDialogThreads : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        for (int folder = 0; folder < 10; ++folder) {
            for (int file = 0; file < 50; ++file) {
                tree.file("many/" + std::to_string(folder) + "/" + std::to_string(file) + ".json");
            }
        }
    }

    TemporaryTree tree;
};

TEST_F(FileDialogThreads, DrawingCancellingReopeningAndDeletingDuringScans) {
    FileDialog* dialog = createFileDialog();
    for (int round = 0; round < 20; ++round) {
        dialog->open(tree.path(), round % 2 == 0 ? "" : "json", round % 3 == 0);
        host->runFrame(); // the scan starts
        for (int frame = 0; frame < round % 4; ++frame) {
            host->runFrame(); // the popup reads the count meanwhile
        }
        if (round % 5 == 1) {
            dialog->cancelScan();
        }
    }
    while (dialog->isScanRunning()) {
        host->runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    host->runFrames(2);
    ASSERT_NE(dialog->rootNode(), nullptr);
    dialog->open(tree.path(), "", false);
    host->runFrame();
    deleteWindow(dialog); // while the last scan may still run
    EXPECT_EQ(ImgWindow::LiveWindowCount(), 0u);
}

} // namespace
