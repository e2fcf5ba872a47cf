#pragma once
#include "plugin/devices/xtouch/XTouchButtonPress.h"
#include "plugin/devices/xtouch/XTouchCommandRequest.h"
#include "plugin/devices/xtouch/XTouchDevice.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// A held button: the device's position and the button's raw control (xtouchButtonControl), the
// same at the press and the release whatever the layer.
using XTouchButtonKey = std::pair<int, int>;

// The X-Touch Minis' held buttons, one record per device and physical button, from the press to
// the release: what each press began is queued on the manager's command queue and ended from its
// record. Main thread only.
class XTouchButtonPresses {
  public:
    XTouchButtonPresses(XTouchCommandQueue& queue, const std::vector<std::unique_ptr<XTouchDevice>>& devices)
        : queue_(queue), devices_(devices) {}
    XTouchButtonPresses(const XTouchButtonPresses&) = delete;
    XTouchButtonPresses& operator=(const XTouchButtonPresses&) = delete;

    // Button INDEX of CONFIGURATION (the layered button) pressed; a press of the same button whose
    // release never came ends first.
    void press(const XTouchButtonKey& key, XTouchConfiguration& configuration, uint32_t index, int64_t now);
    // Ends what the button's own press began; nothing when a change of state ended it already.
    void release(const XTouchButtonKey& key, int64_t now);
    // The long presses held past the delay run, once.
    void fireLongPresses(int64_t now);
    // A press of the device at POSITION would fire its long press now.
    bool longPressDue(int position, int64_t now) const;
    // Every held press ends (its long-press timer stops, a momentary swap returns to its first
    // function); the releases that come later run nothing.
    void letGoOfAll(int64_t now);
    // The same for the presses of the device at POSITION.
    void letGoOfDevice(int position, int64_t now);

  private:
    bool pressSwapButton(XTouchConfiguration& configuration, uint32_t index, XTouchButtonPress& press);
    void beginCommands(const std::vector<XTouchCommand>& commands, XTouchButtonPress& press);
    // Ends what the press began: at its release (released) or, the release still to come, at a
    // change of state or a new press of the same control, where no timed command runs.
    void end(int position, const XTouchButtonPress& press, bool released, int64_t now);
    XTouchDualEncoder* dualEncoderOfPress(int position, const XTouchButtonPress& press);
    void queuePressAndRelease(const std::vector<XTouchCommand>& commands, int64_t now);

    XTouchCommandQueue& queue_;
    const std::vector<std::unique_ptr<XTouchDevice>>& devices_;
    std::map<XTouchButtonKey, XTouchButtonPress> held_;
};
