#pragma once
#include <cstdint>

// One X-keys keypad slot and the services the rest of the plugin asks of the X-keys layer.
// The same record serves as the key-state block of every virtual keypad.

struct XKeysModel;

struct XKeysDevice {
    int32_t handle = 0;
    int32_t hardwareUnitId = 0;
    bool present = false;
    bool warned = false;
    const XKeysModel* model = nullptr;
    uint8_t keyStates[256] = {};
    int32_t pressedFlags[256] = {};
    int32_t latchedFlags[256] = {};

    // The model's name, or an empty text while no model is known.
    const char* displayName() const;
    void allLedsOff();
    void allLedsOn();
};

constexpr int kXKeysSlotCount = 8;

void openXKeysDevices();
void closeXKeysDevices();
void allXKeysLedsOff();

int getXKeysDeviceCount();
XKeysDevice* getXKeysDevice(int slot);
XKeysDevice* getUnitDevice(int unit);

void setXKeysLed(int unit, int key, int bank, int state);
void setXKeysShiftIndicator(int on, int slot);
void setAllXKeysIntensity();
void setAllXKeysBlinkRate();
void setXKeysHardwareUnitId(int slot, int id);
