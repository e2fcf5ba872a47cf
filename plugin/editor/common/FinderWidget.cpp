/*
 * Keeps at most one finder window: a function-local pointer records it, set by the constructor and
 * cleared by the destructor, and showFinder uses it to create the window when there is none and to
 * show it when hidden. On its first draw the window starts command tracking in the catalog and
 * marks it held; hiding releases the tracking and requests deletion, and the destructor releases
 * it as well.
 */
#include "plugin/editor/common/FinderWidget.h"

#include "plugin/editor/common/CommandDatarefCatalog.h"
#include "plugin/ui/FontFiles.h"

namespace {

constexpr int kWidth = 1030;
constexpr int kHeight = 550;
constexpr float kFontPixels = 14.0f;

FinderWidget*& singleFinder() {
    static FinderWidget* finder = nullptr;
    return finder;
}

} // namespace

FinderWidget::FinderWidget(int left, int top, int right, int bottom)
    : QntImWindow(left, top, right, bottom, xplm_WindowDecorationRoundRectangle) {
    singleFinder() = this;
    ChangeTitle("Command - Dataref Finder");
}

FinderWidget::~FinderWidget() {
    releaseCommandTracking();
    // Cleared only while it still points at this window, so a newer finder's pointer is left in
    // place.
    if (singleFinder() == this) {
        singleFinder() = nullptr;
    }
}

bool FinderWidget::exists() {
    return singleFinder() != nullptr;
}

FinderWidget* FinderWidget::instance() {
    return singleFinder();
}

void FinderWidget::ConfigureContext() {
    // Roboto is added first and so becomes the context's default font; the mono and icon fonts are
    // kept for fields and icon buttons.
    addFontFile(SystemFontPath("Roboto-Regular.ttf"), kFontPixels);
    fixedFont = addFontFile(SystemFontPath("DejaVuSansMono.ttf"), kFontPixels);
    iconFont = addFontFile(PluginFontPath("icon.ttf"), kFontPixels);
}

void FinderWidget::BuildContents() {
    // The window's own rule: held from the first draw, without a rebuild, until it is closed.
    if (!holdsCommandTracking()) {
        CommandDatarefCatalog::getInstance()->startCommandTracking();
        markCommandTrackingHeld();
    }
    // 3 allows both the command and the dataref finder.
    drawFinders(3);
}

void FinderWidget::OnHidden() {
    releaseCommandTracking();
    RequestDelete();
}

FinderWidget* showFinder() {
    FinderWidget* finder = singleFinder();
    if (finder == nullptr) {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        // Fills a 1030 by 550 rectangle for the new window, which is then centred on the main
        // monitor.
        QntImWindow::NewWindowRect(kWidth, kHeight, left, top, right, bottom);
        finder = new FinderWidget(left, top, right, bottom);
        finder->InitContext();
        finder->CenterOnMainMonitor();
    }
    if (!finder->IsShown()) {
        finder->SetShown(true);
    }
    return finder;
}
