#pragma once
#include "XPLMUtilities.h"
#include "plugin/devices/xtouch/XTouchButtonPresses.h"
#include "plugin/devices/xtouch/XTouchCommandRequest.h"
#include "plugin/devices/xtouch/XTouchDevice.h"
#include "plugin/model/HeldCommands.h"
#include "plugin/model/ManagerBase.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The control that produced the last decoded message (read by the editor).
struct XTouchActivity {
    int32_t inputType = 0;
    int32_t deviceIndex = 0;
    uint32_t controlIndex = 0;
    bool valid = false;
};

// The X-Touch Mini manager: its devices in creation order, the command queue, the last activity
// and the LED thread. Everything but the LED thread runs on X-Plane's main thread.
class XTouchManager : public ManagerBase {
  public:
    XTouchManager();
    // Stops the LED thread, ends every command still begun, closes the devices.
    ~XTouchManager() override;
    XTouchManager(const XTouchManager&) = delete;
    XTouchManager& operator=(const XTouchManager&) = delete;

    // One device per X-TOUCH MINI input port (none when DISABLE_XTOUCH is set); starts the LED
    // thread when there is one.
    void openDevices();
    int deviceCount() const { return static_cast<int>(devices.size()); }
    // The names of the X-TOUCH MINI input ports; their number.
    static int listXTouchPorts(std::vector<std::string>& names);
    XTouchActivity takeLastActivity();

    // The per-frame work: input, commands, dataref changes, LEDs.
    void update();
    void processCommandRequest();
    void evaluateLeds(bool speak);
    // Plugin disable, a reload asked for, an editor replacing a configuration: every held button's
    // press ends (its long-press timer stops, a momentary swap returns to its first function),
    // every command still begun gets its end now and the queue is dropped; a button held across
    // it does nothing at its release.
    void letGoOfHeldInput();
    // While no configuration may run input: the devices' queued messages are dropped, all but
    // the layer changes, which the devices made whatever the plugin does.
    void dropQueuedInput();

    // Reloads every device's configuration; true when every load succeeded.
    bool loadAll();
    void saveAll(bool asDefault);
    // Saves the devices whose configuration changed since it was read or saved: the editor's close.
    void saveChanged();
    // The editor's Save: the devices whose configuration is not what their aircraft file holds
    // (changed, no file there yet, or a file that did not load, which a box asks before replacing);
    // the file of another device stays as it is.
    void saveEdited();
    void autoSaveAll();
    void copyEditsNoCopyHolds();
    // At the start: every device's configuration waits for the first load; and at a load, what was
    // edited in them before is dropped (see XTouchDevice).
    void awaitFirstLoad();
    void dropUnreadEdits();
    // The files of the devices whose configuration differs from what was last saved.
    std::vector<std::string> unsavedFiles();

    std::vector<std::unique_ptr<XTouchDevice>> devices;
    XTouchCommandQueue commandQueue;
    std::atomic<bool> stopFlag{false};
    XTouchActivity lastActivity;
    // DISABLE_XTOUCH as it was when the devices were opened.
    bool openedWithSupportDisabled = false;

  private:
    void updateDevice(int position, XTouchDevice& device, int64_t now);
    // Once a second, and at once for a device whose long press is due or whose send found it
    // gone: a device unplugged since lets go of the buttons it held, says so and is left alone
    // until the plugin starts again.
    void letGoOfUnpluggedDevices(int64_t now);
    void returnIdleDualEncoders(XTouchConfiguration& configuration, int64_t now);
    void handleMessage(int position, XTouchDevice& device, XTouchRawMessage message, int64_t now);
    void turnEncoder(XTouchConfiguration& configuration, uint32_t encoder, XTouchRawMessage message,
                     int64_t now);
    void moveSlider(XTouchConfiguration& configuration, uint32_t slider, XTouchRawMessage message);
    void changeLayer(XTouchDevice& device, uint32_t layer);
    void runRequest(const XTouchCommandRequest& request);
    void endHoldOf(XPLMCommandRef command);
    void evaluateDeviceLeds(XTouchDevice& device, bool speak);
    void startLedThread();
    void ledThreadBody();

    XTouchButtonPresses presses_{commandQueue, devices};
    // The commands the queue began, held with the other devices' presses (HeldCommands.h).
    std::vector<CommandHold> begunHolds_;
    int64_t lastPresenceCheck_ = 0;
    std::thread ledThread_;
};

XTouchManager* getXTouchManager();
// Deletes the manager, creates a new one and lets it open its devices.
void restartXTouchManager();
// After the settings file was read: a manager made under the other DISABLE_XTOUCH is made again.
void followXTouchSupportSetting();
// Plugin stop: deletes the manager and forgets it.
void deleteXTouchManager();
