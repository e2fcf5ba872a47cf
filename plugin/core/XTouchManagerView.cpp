#include "plugin/core/XTouchManagerView.h"

#include "plugin/core/XTouchDatarefView.h"
#include "plugin/devices/xtouch/XTouchManager.h"

namespace {

// Follows whichever manager exists now: the manager is replaced when X-Touch support is toggled.
class ManagerView : public XTouchDatarefView {
  public:
    int deviceCount() const override {
        const XTouchManager* manager = getXTouchManager();
        return manager != nullptr ? manager->deviceCount() : 0;
    }
    int encoderMode(int device, int encoder) const override {
        const XTouchConfiguration* configuration = at(device).configuration.get();
        if (configuration == nullptr) {
            return 0;
        }
        const XTouchDualEncoder& dual = configuration->dualEncoders[static_cast<size_t>(encoder)];
        return dual.DualMode ? dual.activeEncoder + 1 : 0;
    }
    int ringLed(int device, int led) const override {
        return at(device).ringValues[static_cast<size_t>(led)];
    }
    void setRingLed(int device, int led, int value) override { at(device).setRing(led, value); }
    int lastActiveLayer(int device) const override { return at(device).layer; }

  private:
    // Callers have checked the device number against deviceCount.
    static XTouchDevice& at(int device) { return *getXTouchManager()->devices[static_cast<size_t>(device)]; }
};

} // namespace

void installXTouchDatarefView() {
    static ManagerView view;
    setXTouchDatarefView(&view);
}
