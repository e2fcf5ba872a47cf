/*
 * Holds the single XTouchManager behind a static pointer. restartXTouchManager deletes any old
 * manager, creates a new one and opens its devices; after deleteXTouchManager, getXTouchManager
 * returns null.
 */
#include "plugin/devices/XTouchManager.h"

#include "plugin/devices/XTouchDevice.h"

namespace {
XTouchManager*& instance() {
    static XTouchManager* manager = nullptr;
    return manager;
}
} // namespace

XTouchManager::XTouchManager() = default;

XTouchManager::~XTouchManager() = default;

void XTouchManager::openDevices() {}

void XTouchManager::update() {}

bool XTouchManager::loadAll() {
    // Reports success without loading anything.
    return true;
}

XTouchManager* getXTouchManager() {
    return instance();
}

void restartXTouchManager() {
    deleteXTouchManager();
    instance() = new XTouchManager();
    instance()->openDevices();
}

void deleteXTouchManager() {
    delete instance();
    instance() = nullptr;
}
