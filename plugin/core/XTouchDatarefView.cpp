#include "plugin/core/XTouchDatarefView.h"

namespace {
XTouchDatarefView*& installedView() {
    static XTouchDatarefView* view = nullptr;
    return view;
}
} // namespace

void setXTouchDatarefView(XTouchDatarefView* view) {
    installedView() = view;
}

XTouchDatarefView* getXTouchDatarefView() {
    return installedView();
}
