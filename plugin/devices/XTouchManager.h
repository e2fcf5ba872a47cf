#pragma once
#include "plugin/model/ManagerBase.h"

#include <memory>
#include <vector>

class XTouchDevice;

// The X-Touch Mini manager: its devices in device order and their per-frame work.
class XTouchManager : public ManagerBase {
  public:
    XTouchManager();
    ~XTouchManager() override;
    XTouchManager(const XTouchManager&) = delete;
    XTouchManager& operator=(const XTouchManager&) = delete;

    // One device per X-Touch Mini port (none when DISABLE_XTOUCH is set).
    void openDevices();
    // The per-frame work: input, commands, dataref changes, LEDs.
    void update();
    // Reloads every device's configuration; true when every load succeeded.
    bool loadAll();

    std::vector<std::unique_ptr<XTouchDevice>> devices;
};

XTouchManager* getXTouchManager();
// Deletes the manager, creates a new one and lets it open its devices.
void restartXTouchManager();
// Plugin stop: deletes the manager and forgets it.
void deleteXTouchManager();
