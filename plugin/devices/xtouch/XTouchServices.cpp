#include "plugin/devices/xtouch/XTouchServices.h"

#include <utility>

namespace {
XTouchServices& installed() {
    static XTouchServices services;
    return services;
}
} // namespace

void setXTouchServices(XTouchServices services) {
    installed() = std::move(services);
}

const XTouchServices& xtouchServices() {
    return installed();
}
