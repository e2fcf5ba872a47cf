#pragma once

// What the datarefs "QNT/Tovenal/XTouch_Encoder_Mode", "XTouch_Encoder_Leds" and
// "XTouch_Last_Active_Layer" see of the X-Touch Mini devices, in the manager's device order. The
// X-Touch Mini code installs its view; until then there are no devices.
class XTouchDatarefView {
  public:
    virtual ~XTouchDatarefView() = default;
    virtual int deviceCount() const = 0;
    // 1 + the index of the selected encoder when the dual encoder's Dual Mode is on, else 0.
    virtual int encoderMode(int device, int encoder) const = 0;
    virtual int ringLed(int device, int led) const = 0;
    // Stores the value, as the byte the ring can show, and flags the LED as changed for the LED
    // thread.
    virtual void setRingLed(int device, int led, int value) = 0;
    virtual int lastActiveLayer(int device) const = 0;
};

constexpr int kXTouchDatarefDevices = 8;
constexpr int kXTouchEncodersPerDevice = 16;

// The view is not owned; null removes it.
void setXTouchDatarefView(XTouchDatarefView* view);
// The installed view, or null.
XTouchDatarefView* getXTouchDatarefView();
