/*
 * Declares the accessor callbacks X-Plane calls for the plugin's datarefs, and the refcon numbers
 * that select a value inside each. Each enum numbers its own kind from 0, so the same number means
 * different values in the int, float and array accessors. Registration must pair each number with
 * the accessor of its own kind.
 */
#pragma once
#include <cstdint>

// The accessors X-Plane calls for the plugin's own datarefs, one per kind; each dataref's refcon
// tells the accessor which value it is.

enum IntDatarefRefcon {
    // Only the unit selector, LED brightness, blink speed and the three teleport values have write
    // cases in writeIntDataref; writes to any other refcon are ignored.
    kUnitSelectorRefcon = 0,
    kShiftStateRefcon = 1,
    kLedBlinkSpeedRefcon = 2,
    kLedBrightnessRefcon = 3,
    kCommandSpeechEnabledRefcon = 4,
    kConfigLoadCounterRefcon = 5,
    kVirtualClickAreaRefcon = 6,
    kLedBlinkStateRefcon = 7,
    kTeleportDistanceRefcon = 8,
    kTeleportElevationRefcon = 9,
    kTeleportBearingRefcon = 10,
    kTeleporterIcaoValidRefcon = 11,
    kNumericBufferLengthRefcon = 12,
};

enum FloatDatarefRefcon {
    kTeleporterIcaoDistanceRefcon = 0,
    kNumericBufferValueRefcon = 1,
};

enum ArrayDatarefRefcon {
    kBlueLedsRefcon = 0,
    kRedLedsRefcon = 1,
    kSharedIntRefcon = 2,
    kSharedFloatRefcon = 3,
    kFormulaFloatRefcon = 4,
    kFormulaIntRefcon = 5,
    kCurrentKeyStatesRefcon = 6,
    kKeyPressedFlagsRefcon = 7,
    kDragDataRefcon = 8,
    kVirtualDeviceSelectedUnitRefcon = 9,
    kXTouchEncoderModeRefcon = 10,
    kXTouchEncoderLedsRefcon = 11,
    kXTouchLastActiveLayerRefcon = 12,
    kUnitShiftStateRefcon = 13,
};

// Reverses the intptr_t cast made at registration, so a refcon made from 5 reads back as 5.
inline int refconValue(void* refcon) {
    return static_cast<int>(reinterpret_cast<intptr_t>(refcon));
}

int readIntDataref(void* refcon);
void writeIntDataref(void* refcon, int value);
float readFloatDataref(void* refcon);
int readIntArrayDataref(void* refcon, int* values, int offset, int count);
void writeIntArrayDataref(void* refcon, int* values, int offset, int count);
int readFloatArrayDataref(void* refcon, float* values, int offset, int count);
void writeFloatArrayDataref(void* refcon, float* values, int offset, int count);
int readNumericBufferDataref(void* refcon, void* bytes, int offset, int count);
int readTeleporterIcao(void* refcon, void* bytes, int offset, int count);
void writeTeleporterIcao(void* refcon, void* bytes, int offset, int count);

// The shared arrays behind "SharedInt" and "SharedFloat".
int* sharedIntValues();
float* sharedFloatValues();
