/*
 * Registers the plugin's datarefs with X-Plane and supplies the int, float and byte accessors that
 * answer them. Each register helper passes one shared accessor plus a small integer refcon, and
 * the accessors switch on that refcon to reach the unit selector, shift state, LED settings,
 * teleporter, numeric buffer and other state. Every returned handle is kept in a static
 * DatarefState so unregisterPluginDatarefs can release them all. The same state holds the unit
 * selector, the last virtual click bits and the SharedInt and SharedFloat arrays.
 */
#include "plugin/core/PluginDatarefs.h"

#include "plugin/base/CallbackGuard.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/config/ConfigLoadCounter.h"
#include "plugin/core/CustomStrings.h"
#include "plugin/core/DatarefArrays.h"
#include "plugin/core/FrameLoop.h"
#include "plugin/core/NumericEntry.h"
#include "plugin/core/PluginCommands.h"
#include "plugin/core/PluginDatarefAccessors.h"
#include "plugin/core/Teleporter.h"
#include "plugin/devices/XKeysDevice.h"

#include "XPLMDataAccess.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Unit indices 0..7 are valid for the selector; 8 and above are rejected.
constexpr int kUnitCount = 8;
// LED brightness and blink speed accept 0..255 inclusive.
constexpr int kMaxLedSetting = 255;

struct DatarefState {
    int unitSelector = 0;
    int virtualClickArea = 0;
    int sharedInt[kSharedValueCount] = {};
    float sharedFloat[kSharedValueCount] = {};
    // Filled in registration order and emptied on unregister, so registering again does not keep
    // stale handles. Null returns are stored too and skipped when unregistering.
    std::vector<XPLMDataRef> handles;
};

// Built on first use and kept for the whole library, so pointers handed out into it (shared
// arrays, click area) stay valid.
DatarefState& state() {
    static DatarefState s;
    return s;
}

// The same value serves as both read and write refcon, and refconValue turns it back into the int.
void* refcon(int value) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(value));
}

void remember(XPLMDataRef handle) {
    state().handles.push_back(handle);
}

// ---- Registration ----

void registerInt(const char* name, bool writable, int ref) {
    // When not writable, no write callback is given and the dataref is registered read-only, so
    // X-Plane sends no writes to writeIntDataref for it.
    remember(XPLMRegisterDataAccessor(name, xplmType_Int, writable ? 1 : 0, readIntDataref,
                                      writable ? writeIntDataref : nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      refcon(ref), refcon(ref)));
}

void registerFloat(const char* name, int ref) {
    remember(XPLMRegisterDataAccessor(name, xplmType_Float, 0, nullptr, nullptr, readFloatDataref, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      refcon(ref), refcon(ref)));
}

void registerIntArray(const char* name, bool writable, int ref) {
    remember(XPLMRegisterDataAccessor(name, xplmType_IntArray, writable ? 1 : 0, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, readIntArrayDataref,
                                      writable ? writeIntArrayDataref : nullptr, nullptr, nullptr, nullptr,
                                      nullptr, refcon(ref), refcon(ref)));
}

void registerFloatArray(const char* name, bool writable, int ref) {
    remember(XPLMRegisterDataAccessor(name, xplmType_FloatArray, writable ? 1 : 0, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, readFloatArrayDataref,
                                      writable ? writeFloatArrayDataref : nullptr, nullptr, nullptr,
                                      refcon(ref), refcon(ref)));
}

void registerData(const char* name, XPLMGetDatab_f read, XPLMSetDatab_f write, int ref) {
    // Writable exactly when a write callback is given; numeric_buffer passes null and is therefore
    // read-only.
    remember(XPLMRegisterDataAccessor(name, xplmType_Data, write != nullptr ? 1 : 0, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      read, write, refcon(ref), refcon(ref)));
}

void registerCustomStrings() {
    for (int i = 0; i < kCustomStringCount; ++i) {
        const std::string name = "QNT/Tovenal/custom_string_" + std::to_string(i);
        // The loop index is the refcon, so custom_string_3 reaches the custom string accessors
        // with refcon 3.
        registerData(name.c_str(), readCustomStringDataref, writeCustomStringDataref, i);
    }
}

// ---- Int writes ----

void writeUnitSelector(int value) {
    // An out-of-range value is logged and dropped, keeping the previous selection; 8 or -1 leave
    // it unchanged.
    if (value < 0 || value >= kUnitCount) {
        logMessage("A script or plugin is attempting to set an invalid unit selector value of %d in Tovenal",
                   value);
        return;
    }
    state().unitSelector = value;
}

void writeLedBrightness(int value) {
    if (value < 0 || value > kMaxLedSetting) {
        logMessage("A script or plugin is attempting to set an invalid Led Brightness value of %d in Tovenal",
                   value);
        return;
    }
    // The setting is stored only after the range check passes, and setAllXKeysIntensity is called
    // after the store, never for a rejected value.
    GlobalSettings().ledBrightness = value;
    setAllXKeysIntensity();
}

void writeLedBlinkSpeed(int value) {
    if (value < 0 || value > kMaxLedSetting) {
        logMessage(
            "A script or plugin is attempting to set an invalid Led Flash Speed value of %d in Tovenal",
            value);
        return;
    }
    // As with brightness, the store and setAllXKeysBlinkRate happen only for a value within
    // 0..255.
    GlobalSettings().blinkFrequency = value;
    setAllXKeysBlinkRate();
}

} // namespace

// ---- Accessors ----

int readIntDataref(void* ref) {
    // The teleporter state is fetched once before the switch. A refcon with no case reads as 0.
    return guardCallback("readIntDataref", [&] {
        const TeleporterState& teleporter = teleporterState();
        switch (refconValue(ref)) {
        case kUnitSelectorRefcon:
            return state().unitSelector;
        case kShiftStateRefcon:
            return getGlobalShiftState();
        case kLedBlinkSpeedRefcon:
            return GlobalSettings().blinkFrequency.load();
        case kLedBrightnessRefcon:
            return GlobalSettings().ledBrightness.load();
        case kCommandSpeechEnabledRefcon:
            return GlobalSettings().enableCommandSpeech ? 1 : 0;
        case kConfigLoadCounterRefcon:
            return getConfigLoadCounter();
        case kVirtualClickAreaRefcon:
            return state().virtualClickArea;
        case kLedBlinkStateRefcon:
            return getLedBlinkState() ? 1 : 0;
        case kTeleportDistanceRefcon:
            return teleporter.distance;
        case kTeleportElevationRefcon:
            return teleporter.elevation;
        case kTeleportBearingRefcon:
            return teleporter.bearing;
        case kTeleporterIcaoValidRefcon:
            return teleporter.valid ? 1 : 0;
        case kNumericBufferLengthRefcon:
            return numericBufferLength();
        default:
            return 0;
        }
    });
}

void writeIntDataref(void* ref, int value) {
    // Only six refcons can be written, matching the datarefs registered writable; any other refcon
    // falls to the default and is ignored.
    guardVoidCallback("writeIntDataref", [&] {
        switch (refconValue(ref)) {
        case kUnitSelectorRefcon:
            writeUnitSelector(value);
            break;
        case kLedBrightnessRefcon:
            writeLedBrightness(value);
            break;
        case kLedBlinkSpeedRefcon:
            writeLedBlinkSpeed(value);
            break;
        case kTeleportDistanceRefcon:
            // The three teleport values are passed straight to the teleporter setters with no
            // range check here.
            setTeleportDistance(value);
            break;
        case kTeleportElevationRefcon:
            setTeleportElevation(value);
            break;
        case kTeleportBearingRefcon:
            setTeleportBearing(value);
            break;
        default:
            break;
        }
    });
}

float readFloatDataref(void* ref) {
    return guardCallback("readFloatDataref", [&] {
        // An unknown refcon reads as 0.
        switch (refconValue(ref)) {
        case kTeleporterIcaoDistanceRefcon:
            return teleporterIcaoDistance();
        case kNumericBufferValueRefcon:
            return numericBufferValue();
        default:
            return 0.0f;
        }
    });
}

// Registered with refcon 0, which is ignored here. The buffer's full kNumericBufferSize is handed
// to readDatarefArray together with the requested offset and count.
int readNumericBufferDataref(void*, void* bytes, int offset, int count) {
    return guardCallback("readNumericBufferDataref", [&] {
        return readDatarefArray(getNumericBuffer(), static_cast<int>(kNumericBufferSize),
                                static_cast<char*>(bytes), offset, count);
    });
}

// The refcon is ignored; the identifier's full kTeleporterIdentifierLength is handed to
// readDatarefArray with the caller's offset and count.
int readTeleporterIcao(void*, void* bytes, int offset, int count) {
    return guardCallback("readTeleporterIcao", [&] {
        return readDatarefArray(teleporterState().identifier, kTeleporterIdentifierLength,
                                static_cast<char*>(bytes), offset, count);
    });
}

void writeTeleporterIcao(void*, void* bytes, int offset, int count) {
    // Offset and count go unchanged to writeTeleporterIdentifier.
    guardVoidCallback("writeTeleporterIcao",
                      [&] { writeTeleporterIdentifier(static_cast<const char*>(bytes), offset, count); });
}

// Points into the static state, so the kSharedValueCount entries stay at this address for the
// library's life.
int* sharedIntValues() {
    return state().sharedInt;
}

float* sharedFloatValues() {
    return state().sharedFloat;
}

// ---- Registration order ----

void registerPluginDatarefs() {
    // Custom strings are registered first, then the named datarefs, so the handle list holds them
    // in that order.
    registerCustomStrings();
    registerData("QNT/Tovenal/numeric_buffer", readNumericBufferDataref, nullptr, 0);
    registerInt("QNT/Tovenal/numeric_buffer_length", false, kNumericBufferLengthRefcon);
    registerFloat("QNT/Tovenal/numeric_buffer_value", kNumericBufferValueRefcon);
    registerData("QNT/Tovenal/teleporter_icao", readTeleporterIcao, writeTeleporterIcao, 0);
    registerFloat("QNT/Tovenal/teleporter_icao_distance", kTeleporterIcaoDistanceRefcon);
    registerIntArray("QNT/Tovenal/current_key_states", false, kCurrentKeyStatesRefcon);
    registerIntArray("QNT/Tovenal/key_pressed_flags", true, kKeyPressedFlagsRefcon);
    registerIntArray("QNT/Tovenal/blue_leds", true, kBlueLedsRefcon);
    registerIntArray("QNT/Tovenal/red_leds", true, kRedLedsRefcon);
    registerIntArray("QNT/Tovenal/Drag_Data", false, kDragDataRefcon);
    registerIntArray("QNT/Tovenal/SharedInt", true, kSharedIntRefcon);
    registerFloatArray("QNT/Tovenal/SharedFloat", true, kSharedFloatRefcon);
    registerIntArray("QNT/Tovenal/FormulaInt", false, kFormulaIntRefcon);
    registerFloatArray("QNT/Tovenal/FormulaFloat", false, kFormulaFloatRefcon);
    registerIntArray("QNT/Tovenal/Virtual_Device_Selected_Unit", true, kVirtualDeviceSelectedUnitRefcon);
    registerIntArray("QNT/Tovenal/XTouch_Encoder_Mode", false, kXTouchEncoderModeRefcon);
    registerIntArray("QNT/Tovenal/XTouch_Encoder_Leds", true, kXTouchEncoderLedsRefcon);
    registerInt("QNT/Tovenal/UnitSelector", true, kUnitSelectorRefcon);
    registerInt("QNT/Tovenal/LedBrightness", true, kLedBrightnessRefcon);
    registerInt("QNT/Tovenal/LedBlinkSpeed", true, kLedBlinkSpeedRefcon);
    registerInt("QNT/Tovenal/LedBlinkState", false, kLedBlinkStateRefcon);
    registerInt("QNT/Tovenal/CommandSpeechEnabled", false, kCommandSpeechEnabledRefcon);
    registerInt("QNT/Tovenal/ShiftState", false, kShiftStateRefcon);
    registerInt("QNT/Tovenal/ConfigLoadCounter", false, kConfigLoadCounterRefcon);
    registerInt("QNT/Tovenal/Virtual_Click_Area", false, kVirtualClickAreaRefcon);
    registerIntArray("QNT/Tovenal/XTouch_Last_Active_Layer", false, kXTouchLastActiveLayerRefcon);
    registerIntArray("QNT/Tovenal/Unit_Shift_State", true, kUnitShiftStateRefcon);
    registerInt("QNT/Tovenal/TeleportDistance", true, kTeleportDistanceRefcon);
    registerInt("QNT/Tovenal/TeleportElevation", true, kTeleportElevationRefcon);
    registerInt("QNT/Tovenal/TeleportBearing", true, kTeleportBearingRefcon);
    registerInt("QNT/Tovenal/teleporter_icao_valid", false, kTeleporterIcaoValidRefcon);
}

void unregisterPluginDatarefs() {
    // Every remembered non-null handle is released, and the list is then cleared so the next
    // registerPluginDatarefs starts from empty.
    for (XPLMDataRef handle : state().handles) {
        if (handle != nullptr) {
            XPLMUnregisterDataAccessor(handle);
        }
    }
    state().handles.clear();
}

int getUnitSelector() {
    return state().unitSelector;
}

void setUnitSelector(int unit) {
    // Unlike a write through the dataref, an out-of-range unit is ignored here without logging.
    if (unit >= 0 && unit < kUnitCount) {
        state().unitSelector = unit;
    }
}

void clearSharedValues() {
    // Resets only SharedInt and SharedFloat; the selector and click area keep their values.
    std::fill(std::begin(state().sharedInt), std::end(state().sharedInt), 0);
    std::fill(std::begin(state().sharedFloat), std::end(state().sharedFloat), 0.0f);
}

void setVirtualClickArea(int bits) {
    // Stored as given, with no masking to the two documented bits.
    state().virtualClickArea = bits;
}

int getVirtualClickArea() {
    return state().virtualClickArea;
}

int* getVirtualClickAreaPtr() {
    // An address into the static state, which stays valid while the library is loaded.
    return &state().virtualClickArea;
}

std::array<int, kKeyDragRecordSize>& keyDragRecord() {
    // Returns a reference to the same array getKeyDragState gives, not a copy.
    return getKeyDragState();
}
