// The File Selector as the pilot meets it in xpsim, opened by the X-Touch Mini editor's Import on
// the X-Plane folder: an aircraft folder linked from another disk lists as its copy does, and a
// link that leads back up ends there.
#include "tests/TemporaryFolder.h"
#include "tests/ui/EditorScenarioLines.h"
#include "tests/ui/ProgramRoot.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace selectorfs = std::filesystem;

const std::string kImportDialogListed =
    "xtouch add\nframes 2\n" + kOpenXTouch + "xtouch press 0 8\nframes 2\nxtouch release 0 8\nframes 2\n" +
    clickInWindow(kXTouchWindow, 940, 66) + "until-log \"files listed under\"\n";

class FileSelectorProgram : public testing::Test {
  protected:
    void TearDown() override {
        for (const std::string& root : roots) {
            xpsim::removeFolder(root);
        }
    }

    // A fresh X-Plane folder of the sample, so that no earlier run's files count.
    std::string newRoot() {
        roots.push_back(xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder()));
        installTestFonts(roots.back());
        return roots.back();
    }

    // The count the dialog logs once it shows the list; -1 without that line.
    int filesListed(const std::string& root) {
        EXPECT_EQ(runXpsimOnDemo(root, kImportDialogListed), 0) << readWholeFile(root + "out.txt");
        const std::string out = readWholeFile(root + "out.txt");
        const std::string sign = "File Selector: ";
        const size_t at = out.find(sign);
        if (at == std::string::npos) {
            return -1;
        }
        std::string digits;
        for (size_t i = at + sign.size(); i < out.size() && out[i] != ' '; ++i) {
            if (std::isdigit(static_cast<unsigned char>(out[i])) != 0) {
                digits += out[i];
            }
        }
        return digits.empty() ? -1 : std::stoi(digits);
    }

    std::vector<std::string> roots;
};

TEST_F(FileSelectorProgram, AnAircraftFolderLinkedListsAsManyFilesAsItsCopyAndALoopingLinkEnds) {
    const TemporaryFolder otherDisk("tovenal-other-disk");
    const selectorfs::path plane = selectorfs::path(otherDisk.path()) / "Plane";
    selectorfs::copy(xpsim::defaultSamplesFolder() + "/Aircraft/Demo", plane,
                     selectorfs::copy_options::recursive);

    const std::string copiedRoot = newRoot();
    selectorfs::copy(plane, copiedRoot + "Aircraft/Plane", selectorfs::copy_options::recursive);
    const int copied = filesListed(copiedRoot);

    const std::string linkedRoot = newRoot();
    selectorfs::create_directory_symlink(plane, linkedRoot + "Aircraft/Plane");
    selectorfs::create_directory_symlink(plane, plane / "loop");
    selectorfs::create_directory_symlink(linkedRoot + "Aircraft", plane / "up");
    const int linked = filesListed(linkedRoot);

    EXPECT_GT(copied, 0);
    EXPECT_EQ(linked, copied);
}

} // namespace
