// The array accessors of the plugin's own datarefs: per-unit LED rows, key states and pressed
// flags, shared values, formula results, virtual keypad units, X-Touch Mini state and unit shifts.
#include "plugin/base/CallbackGuard.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/core/DatarefArrays.h"
#include "plugin/core/KeyDispatch.h"
#include "plugin/core/PluginDatarefAccessors.h"
#include "plugin/core/PluginDatarefs.h"
#include "plugin/core/XTouchDatarefView.h"
#include "plugin/devices/virtual/VirtualDeviceSlots.h"
#include "plugin/devices/virtual/VirtualDeviceWidget.h"
#include "plugin/devices/XKeysDevice.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <array>
#include <utility>

namespace {

// Key slots per unit, physical units, and the offset by which a shifted unit's number reads in the
// virtual-keypad selection.
constexpr int kKeys = 256;
constexpr int kUnits = 8;
constexpr int kArrayLedColours = 2;
constexpr int kXTouchElements = kXTouchDatarefDevices * kXTouchEncodersPerDevice;
constexpr int kShiftedUnitOffset = 8;

// An array whose elements are computed on demand.
template <typename T, typename Element>
int readComputed(int size, Element element, T* values, int offset, int count) {
    if (values == nullptr) {
        return size;
    }
    const int n = itemsInRange(size, offset, count);
    for (int i = 0; i < n; ++i) {
        values[i] = element(offset + i);
    }
    return n;
}

template <typename T, typename Store>
void writeEach(int size, Store store, const T* values, int offset, int count) {
    if (values == nullptr) {
        return;
    }
    const int n = itemsInRange(size, offset, count);
    for (int i = 0; i < n; ++i) {
        store(offset + i, values[i]);
    }
}

XKeysDevice& selectedUnitBlock() {
    return *getUnitDevice(getUnitSelector());
}

// ---- LED rows ----

using LedRows = std::array<std::array<int, kKeys>, kArrayLedColours>;

// A snapshot of both colour banks of one unit, for comparing before and after a write.
LedRows ledRowsOf(int unit) {
    LedRows rows{};
    for (int colour = 0; colour < kArrayLedColours; ++colour) {
        for (int key = 0; key < kKeys; ++key) {
            rows[static_cast<size_t>(colour)][static_cast<size_t>(key)] = getLedState(unit, colour, key);
        }
    }
    return rows;
}

bool isLedState(int state) {
    return state >= 0 && state <= 2;
}

// The table takes the values; the keypad gets every LED they changed.
void writeLedRow(int colour, const int* values, int offset, int count) {
    const int unit = getUnitSelector();
    const LedRows before = ledRowsOf(unit);
    writeEach(
        kKeys, [&](int key, int state) { setLedState(unit, colour, key, state); }, values, offset, count);
    const LedRows after = ledRowsOf(unit);
    for (int bank = 0; bank < kArrayLedColours; ++bank) {
        for (int key = 0; key < kKeys; ++key) {
            const int state = after[static_cast<size_t>(bank)][static_cast<size_t>(key)];
            if (state != before[static_cast<size_t>(bank)][static_cast<size_t>(key)] && isLedState(state)) {
                setXKeysLed(unit, key, bank, state);
            }
        }
    }
}

// ---- Units and virtual keypads ----

KeyPadUnit& currentUnit(int unit) {
    return KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().unit(unit);
}

// Reading builds no unit: one never used reads as a new one.
const KeyPadUnit& readCurrentUnit(int unit) {
    // std::as_const selects the const unit overload.
    return std::as_const(KeyPadConfigurationManager::getInstance()->getCurrentConfiguration()).unit(unit);
}

VirtualDeviceWidget* virtualDeviceWindow(int window) {
    return virtualDeviceSlots()[static_cast<size_t>(window)].window;
}

// Returns -1 without a window and an out-of-range unit as it is; a shifted unit reads as unit + 8,
// e.g. unit 3 shifted reads 11.
int selectedVirtualUnit(int window) {
    const VirtualDeviceWidget* widget = virtualDeviceWindow(window);
    if (widget == nullptr) {
        return -1;
    }
    const int unit = widget->getUnit();
    if (unit < 0 || unit >= kUnits) {
        return unit;
    }
    return unit + (readCurrentUnit(unit).currentShift != 0 ? kShiftedUnitOffset : 0);
}

// Accepts 0..15: 11 selects unit 3 with shift 1, and 3 selects unit 3 unshifted. The shift is set
// only when the widget accepts the unit.
void selectVirtualUnit(int window, int value) {
    VirtualDeviceWidget* widget = virtualDeviceWindow(window);
    if (widget == nullptr || value < 0 || value >= 2 * kUnits) {
        return;
    }
    const int unit = value % kUnits;
    // A unit the window does not offer is refused whole: no other unit's shift changes either.
    if (widget->selectUnit(unit)) {
        currentUnit(unit).currentShift = value >= kShiftedUnitOffset ? 1 : 0;
    }
}

// Values other than 0 and 1 are ignored.
void setUnitShift(int unit, int shift) {
    if (shift == 0 || shift == 1) {
        currentUnit(unit).currentShift = shift;
    }
}

// ---- X-Touch Mini ----

bool hasXTouchDevice(XTouchDatarefView* view, int device) {
    return view != nullptr && device < view->deviceCount();
}

// The flat element index splits into a device (element / encoders per device) and an encoder
// within it; a device that is absent reads 0.
int xtouchEncoderMode(int element) {
    XTouchDatarefView* view = getXTouchDatarefView();
    const int device = element / kXTouchEncodersPerDevice;
    return hasXTouchDevice(view, device) ? view->encoderMode(device, element % kXTouchEncodersPerDevice) : 0;
}

int xtouchRingLed(int element) {
    XTouchDatarefView* view = getXTouchDatarefView();
    const int device = element / kXTouchEncodersPerDevice;
    return hasXTouchDevice(view, device) ? view->ringLed(device, element % kXTouchEncodersPerDevice) : 0;
}

void setXTouchRingLed(int element, int value) {
    XTouchDatarefView* view = getXTouchDatarefView();
    const int device = element / kXTouchEncodersPerDevice;
    if (hasXTouchDevice(view, device)) {
        view->setRingLed(device, element % kXTouchEncodersPerDevice, value);
    }
}

int xtouchLastActiveLayer(int device) {
    XTouchDatarefView* view = getXTouchDatarefView();
    return hasXTouchDevice(view, device) ? view->lastActiveLayer(device) : 0;
}

FormulaSet& currentFormulas() {
    return KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().formulas;
}

// Red rows use colour bank 1, blue rows bank 0.
int ledColourOf(int ref) {
    return ref == kRedLedsRefcon ? 1 : 0;
}

// Dispatches a read by refcon; an unknown refcon reads as size 0.
int readIntArray(int ref, int* values, int offset, int count) {
    switch (ref) {
    case kBlueLedsRefcon:
    case kRedLedsRefcon:
        return readComputed(
            kKeys, [&](int key) { return getLedState(getUnitSelector(), ledColourOf(ref), key); }, values,
            offset, count);
    case kSharedIntRefcon:
        return readDatarefArray(sharedIntValues(), kSharedValueCount, values, offset, count);
    case kFormulaIntRefcon:
        return readDatarefArray(currentFormulas().intResults, FormulaSet::kResultCount, values, offset,
                                count);
    // A keypad's data thread writes these blocks: read and write them through the atomic accessors.
    case kCurrentKeyStatesRefcon: {
        const XKeysDevice& block = selectedUnitBlock();
        return readComputed(
            kKeys, [&](int key) { return static_cast<int>(block.keyState(key)); }, values, offset, count);
    }
    case kKeyPressedFlagsRefcon: {
        // The latched presses, which scripts clear by writing 0.
        const XKeysDevice& block = selectedUnitBlock();
        return readComputed(
            kKeys, [&](int key) { return static_cast<int>(block.latchedFlag(key)); }, values, offset, count);
    }
    case kDragDataRefcon:
        // The drag record is read as a fixed-size int array.
        return readDatarefArray(keyDragRecord().data(), kKeyDragRecordSize, values, offset, count);
    case kVirtualDeviceSelectedUnitRefcon:
        return readComputed(kVirtualDeviceCount, selectedVirtualUnit, values, offset, count);
    case kXTouchEncoderModeRefcon:
        return readComputed(kXTouchElements, xtouchEncoderMode, values, offset, count);
    case kXTouchEncoderLedsRefcon:
        return readComputed(kXTouchElements, xtouchRingLed, values, offset, count);
    case kXTouchLastActiveLayerRefcon:
        return readComputed(kXTouchDatarefDevices, xtouchLastActiveLayer, values, offset, count);
    case kUnitShiftStateRefcon:
        return readComputed(
            kUnits, [](int unit) { return readCurrentUnit(unit).currentShift; }, values, offset, count);
    default:
        return 0;
    }
}

// Only the LED rows, shared ints, pressed flags, virtual-unit selection, X-Touch ring LEDs and
// unit shifts take writes; every other refcon ignores them.
void writeIntArray(int ref, const int* values, int offset, int count) {
    switch (ref) {
    case kBlueLedsRefcon:
    case kRedLedsRefcon:
        writeLedRow(ledColourOf(ref), values, offset, count);
        break;
    case kSharedIntRefcon:
        writeDatarefArray(sharedIntValues(), kSharedValueCount, values, offset, count);
        break;
    case kKeyPressedFlagsRefcon: {
        XKeysDevice& block = selectedUnitBlock();
        writeEach(kKeys, [&](int key, int value) { block.setLatchedFlag(key, value); }, values, offset, count);
        break;
    }
    case kVirtualDeviceSelectedUnitRefcon:
        writeEach(kVirtualDeviceCount, selectVirtualUnit, values, offset, count);
        break;
    case kXTouchEncoderLedsRefcon:
        writeEach(kXTouchElements, setXTouchRingLed, values, offset, count);
        break;
    case kUnitShiftStateRefcon:
        writeEach(kUnits, setUnitShift, values, offset, count);
        break;
    default:
        break;
    }
}

} // namespace

// The X-Plane entry point: turns the refcon into a number and runs the read under guardCallback,
// labelled for its logging.
int readIntArrayDataref(void* ref, int* values, int offset, int count) {
    return guardCallback("readIntArrayDataref",
                         [&] { return readIntArray(refconValue(ref), values, offset, count); });
}

void writeIntArrayDataref(void* ref, int* values, int offset, int count) {
    guardVoidCallback("writeIntArrayDataref",
                      [&] { writeIntArray(refconValue(ref), values, offset, count); });
}

// Only the shared floats and formula float results can be read; any other refcon reads as size 0.
int readFloatArrayDataref(void* ref, float* values, int offset, int count) {
    return guardCallback("readFloatArrayDataref", [&] {
        switch (refconValue(ref)) {
        case kSharedFloatRefcon:
            return readDatarefArray(sharedFloatValues(), kSharedValueCount, values, offset, count);
        case kFormulaFloatRefcon:
            return readDatarefArray(currentFormulas().floatResults, FormulaSet::kResultCount, values, offset,
                                    count);
        default:
            return 0;
        }
    });
}

// Formula float results stay read-only; only the shared floats take writes.
void writeFloatArrayDataref(void* ref, float* values, int offset, int count) {
    guardVoidCallback("writeFloatArrayDataref", [&] {
        if (refconValue(ref) == kSharedFloatRefcon) {
            writeDatarefArray(sharedFloatValues(), kSharedValueCount, values, offset, count);
        }
    });
}
