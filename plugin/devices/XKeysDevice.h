#pragma once
#include "plugin/devices/XKeysDeviceModel.h"

#include <cstdint>

struct XKeysDeviceInfo;

constexpr int kXKeysSlotCount = 8;
constexpr int kXKeysKeyCount = 256;

// One X-keys keypad slot; the same record is the key-state block of every virtual keypad. A
// keypad's data thread writes its key states, pressed and latched flags and hardware unit id;
// the accessors below read and change them atomically from any thread.
struct XKeysDevice {
    int32_t handle = 0;
    int32_t hardwareUnitId = 0; // -1 from opening until the keypad reports its id
    bool present = false;
    bool warned = false;        // the unable-to-find message was logged for the unit of this slot's index
    bool readsFailed = false;   // set once by the data thread: the keypad was unplugged
    bool unplugHandled = false; // main thread: the unplugged keypad was logged and shut down
    // The data thread's, from the keypad's opening: a key report came since. Until then the key
    // states are not known, and a report asked for at the opening tells them without events.
    bool keyStatesKnown = false;
    const XKeysModel* model = nullptr;
    uint8_t keyStates[kXKeysKeyCount] = {};
    int32_t pressedFlags[kXKeysKeyCount] = {};
    int32_t latchedFlags[kXKeysKeyCount] = {};

    // The model's name, or an empty text while no model is known.
    const char* displayName() const;
    // The slot holds a keypad that has not been unplugged since the start.
    bool inUse() const;
    bool unplugged() const;
    void markUnplugged();

    int32_t unitId() const;
    void setUnitId(int32_t id);
    int32_t pressedFlag(int key) const;
    int32_t latchedFlag(int key) const;
    void setPressedFlag(int key, int32_t value);
    void setLatchedFlag(int key, int32_t value);
    uint8_t keyState(int key) const;
    void setKeyState(int key, uint8_t state);
    // A change the ring took: the pressed flag follows it, and a press also latches.
    void recordKeyChange(int key, int pressed);

    // Output reports; each does nothing while the slot holds no keypad in use. Both LED banks are sent
    // even to one-colour models.
    void allLedsOff();
    void allLedsOn();
    void setIntensity(int value);
    void setBlinkRate(int value);
    void setShiftIndicator(int on);
    void requestDescriptor();
    // Asks the keypad for a key report of the keys down now.
    void requestKeyReport();
    void setLed(int index, int state);
    void storeUnitId(int id);

  private:
    // One output report, repeated while the keypad answers busy, up to a bound.
    void sendReport(uint8_t command, uint8_t first, uint8_t second);
};

// Plugin start: clears the slots and the ring, restarts the X-Touch Mini manager, then finds and
// opens up to eight keypads. Plugin stop: LEDs off, every keypad shut down.
void openXKeysDevices();
void closeXKeysDevices();
void logXKeysDeviceInfo(const XKeysDeviceInfo& record);

int getXKeysDeviceCount();
// Slot 0 to 7; any other number gives the all-zero dummy slot.
XKeysDevice* getXKeysDevice(int slot);
// The first slot in use, in slot order, with this hardware unit id; none when there is none.
XKeysDevice* findXKeysDeviceByHardwareId(int id);
// The unit a slot's key events carry: its hardware unit id in hardware-ID mode, else its index.
int getXKeysUnitNumber(int slot);
bool hasXKeysDevice(int unit);
// The key-state block that serves a unit, never none: the virtual keypad showing it, else its
// keypad, else the dummy slot.
XKeysDevice* getUnitDevice(int unit);

// LED output for a unit's keypad; bank 0 blue, 1 red; state 0 off, 1 on, 2 blink.
void setXKeysLed(int unit, int key, int bank, int state);
void setXKeysShiftIndicator(int on, int slot);
void allXKeysLedsOff();
void setAllXKeysBlinkRate();
void setAllXKeysIntensity();
// Stores a new unit id (0 to 7) in the keypad of a slot.
void setXKeysHardwareUnitId(int slot, int id);

// The key changes of virtual keypad number `keypad` (main thread), on the unit it showed at the
// press: into the ring, and into the pressed and latched flags of the block that serves the unit.
void injectKeyEvent(int keypad, int unit, int key, int pressed);

// Main thread, every frame: the units' shift states, for the keypads' data thread, which never
// reads the configuration.
void publishUnitShiftStates();
int publishedUnitShiftState(int unit);

// The keypads' data callback, on the HID library's thread. A keypad whose reads fail is marked
// unplugged there; the main thread does the rest.
int32_t onXKeysData(const uint8_t* report, int32_t length, int32_t handle);

// Main thread, every frame before a key event is taken: an unplugged keypad is logged and shut
// down once, and the keys it held are released through the ring, as its own release reports
// would. It stays unused until the next start.
void releaseUnpluggedXKeys();
