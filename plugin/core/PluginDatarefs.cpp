#include "plugin/core/PluginDatarefs.h"

#include "plugin/core/CallbackGuard.h"
#include "plugin/core/FrameLoop.h"
#include "plugin/core/PluginCommands.h"
#include "plugin/core/Settings.h"

#include "XPLMDataAccess.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

enum IntRefcon { kUnitSelector = 0, kShiftState = 1, kConfigLoadCounter = 5, kLedBlinkState = 7 };
enum ArrayRefcon { kSharedInt = 2, kSharedFloat = 3 };

struct DatarefState {
    int unitSelector = 0;
    int configLoadCounter = 0;
    int sharedInt[kSharedValueCount] = {};
    float sharedFloat[kSharedValueCount] = {};
    std::vector<XPLMDataRef> handles;
};

DatarefState& state() {
    static DatarefState s;
    return s;
}

void* refcon(int value) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(value));
}
int refconValue(void* refcon) {
    return static_cast<int>(reinterpret_cast<intptr_t>(refcon));
}

// X-Plane's array convention: no buffer asks the size; otherwise at most count elements from
// offset, bounded by the array.
template <typename T> int readArray(const T* source, int size, T* values, int offset, int count) {
    if (values == nullptr) {
        return size;
    }
    if (offset < 0 || offset >= size || count < 1) {
        return 0;
    }
    const int n = std::min(size - offset, count);
    std::copy(source + offset, source + offset + n, values);
    return n;
}

template <typename T> void writeArray(T* target, int size, const T* values, int offset, int count) {
    if (values == nullptr || offset < 0 || offset >= size || count < 1) {
        return;
    }
    const int n = std::min(size - offset, count);
    std::copy(values, values + n, target + offset);
}

int readIntDataref(void* ref) {
    return guardCallback("readIntDataref", [&] {
        switch (refconValue(ref)) {
        case kUnitSelector:
            return state().unitSelector;
        case kShiftState:
            return getGlobalShiftState();
        case kConfigLoadCounter:
            return state().configLoadCounter;
        case kLedBlinkState:
            return getLedBlinkState() ? 1 : 0;
        default:
            return 0;
        }
    });
}

void writeIntDataref(void* ref, int value) {
    guardVoidCallback("writeIntDataref", [&] {
        if (refconValue(ref) != kUnitSelector) {
            return;
        }
        if (value < 0 || value > 7) {
            logMessage(
                "A script or plugin is attempting to set an invalid unit selector value of %d in Tovenal",
                value);
            return;
        }
        state().unitSelector = value;
    });
}

int readIntArrayDataref(void* ref, int* values, int offset, int count) {
    return guardCallback("readIntArrayDataref", [&] {
        return refconValue(ref) == kSharedInt
                   ? readArray(state().sharedInt, kSharedValueCount, values, offset, count)
                   : 0;
    });
}

void writeIntArrayDataref(void* ref, int* values, int offset, int count) {
    guardVoidCallback("writeIntArrayDataref", [&] {
        if (refconValue(ref) == kSharedInt) {
            writeArray(state().sharedInt, kSharedValueCount, values, offset, count);
        }
    });
}

int readFloatArrayDataref(void* ref, float* values, int offset, int count) {
    return guardCallback("readFloatArrayDataref", [&] {
        return refconValue(ref) == kSharedFloat
                   ? readArray(state().sharedFloat, kSharedValueCount, values, offset, count)
                   : 0;
    });
}

void writeFloatArrayDataref(void* ref, float* values, int offset, int count) {
    guardVoidCallback("writeFloatArrayDataref", [&] {
        if (refconValue(ref) == kSharedFloat) {
            writeArray(state().sharedFloat, kSharedValueCount, values, offset, count);
        }
    });
}

void registerInt(const char* name, bool writable, int ref) {
    state().handles.push_back(XPLMRegisterDataAccessor(name, xplmType_Int, writable ? 1 : 0, readIntDataref,
                                                       writable ? writeIntDataref : nullptr, nullptr, nullptr,
                                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                       nullptr, nullptr, refcon(ref), refcon(ref)));
}

void registerIntArray(const char* name, int ref) {
    state().handles.push_back(XPLMRegisterDataAccessor(
        name, xplmType_IntArray, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, readIntArrayDataref,
        writeIntArrayDataref, nullptr, nullptr, nullptr, nullptr, refcon(ref), refcon(ref)));
}

void registerFloatArray(const char* name, int ref) {
    state().handles.push_back(XPLMRegisterDataAccessor(
        name, xplmType_FloatArray, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        readFloatArrayDataref, writeFloatArrayDataref, nullptr, nullptr, refcon(ref), refcon(ref)));
}

} // namespace

void registerPluginDatarefs() {
    registerIntArray("QNT/Tovenal/SharedInt", kSharedInt);
    registerFloatArray("QNT/Tovenal/SharedFloat", kSharedFloat);
    registerInt("QNT/Tovenal/UnitSelector", true, kUnitSelector);
    registerInt("QNT/Tovenal/LedBlinkState", false, kLedBlinkState);
    registerInt("QNT/Tovenal/ShiftState", false, kShiftState);
    registerInt("QNT/Tovenal/ConfigLoadCounter", false, kConfigLoadCounter);
}

void unregisterPluginDatarefs() {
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
    state().unitSelector = unit;
}

void clearSharedValues() {
    std::fill(std::begin(state().sharedInt), std::end(state().sharedInt), 0);
    std::fill(std::begin(state().sharedFloat), std::end(state().sharedFloat), 0.0f);
}

int getConfigLoadCounter() {
    return state().configLoadCounter;
}

void incrementConfigLoadCounter() {
    ++state().configLoadCounter;
}
