#include "plugin/editor/common/PendingFileDialog.h"

#include "plugin/base/Utilities.h"
#include "plugin/ui/FileDialog.h"

PendingFileDialog::~PendingFileDialog() {
    close();
}

void PendingFileDialog::open(const std::string& filter, bool save) {
    close();
    dialog = createFileDialog();
    dialog->open(getXPlaneDirectory(), filter, save);
}

bool PendingFileDialog::waiting(std::string& path) {
    path.clear();
    if (dialog == nullptr) {
        return false;
    }
    if (dialog->IsShown() && !dialog->isClosed() && !dialog->isOk()) {
        return true;
    }
    if (dialog->isOk()) {
        path = dialog->selectedPath();
    }
    close();
    return false;
}

void PendingFileDialog::close() {
    if (dialog != nullptr) {
        deleteWindow(dialog);
        dialog = nullptr;
    }
}
