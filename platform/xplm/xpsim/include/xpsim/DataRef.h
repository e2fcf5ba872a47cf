#pragma once
#include "XPLMDataAccess.h"

#include <cstdint>
#include <string>
#include <vector>

namespace xpsim {

struct DataRefAccessor {
    XPLMGetDatai_f readInt = nullptr;
    XPLMSetDatai_f writeInt = nullptr;
    XPLMGetDataf_f readFloat = nullptr;
    XPLMSetDataf_f writeFloat = nullptr;
    XPLMGetDatad_f readDouble = nullptr;
    XPLMSetDatad_f writeDouble = nullptr;
    XPLMGetDatavi_f readIntArray = nullptr;
    XPLMSetDatavi_f writeIntArray = nullptr;
    XPLMGetDatavf_f readFloatArray = nullptr;
    XPLMSetDatavf_f writeFloatArray = nullptr;
    XPLMGetDatab_f readData = nullptr;
    XPLMSetDatab_f writeData = nullptr;
    void* readRefcon = nullptr;
    void* writeRefcon = nullptr;
};

// Who writes: a plugin through the SDK (refused on read-only datarefs) or the test harness.
enum class Writer { Plugin, Host };

// What X-Plane itself does after a write to one of its datarefs (moving the aircraft, say).
using WriteFollower = void (*)(Writer writer);

// One dataref: either the simulator's own, with its value stored here, or a plugin's accessor.
// Its address is the XPLMDataRef handle. As in X-Plane, a handle stays valid for the whole
// process: plugins may keep it in a static across simulator resets.
struct DataRef {
    std::string name;
    unsigned generation = 0; // the simulator reset in which the name was last defined
    XPLMDataTypeID types = xplmType_Unknown;
    bool writable = false;
    XPLMPluginID owner = XPLM_NO_PLUGIN_ID; // X-Plane (0) or the plugin that registered it
    bool served = false;                    // false once its accessor is unregistered
    std::string units;
    std::string description;

    double scalar = 0.0;          // int, float and double views of one value
    std::vector<double> elements; // int and float arrays
    std::vector<uint8_t> bytes;   // byte arrays
    DataRefAccessor accessor;
    WriteFollower followWrite = nullptr; // only on the simulator's own scalars

    bool isSimulators() const { return served && owner == XPLM_PLUGIN_XPLANE; }
    bool isGood() const { return served; }
    bool offers(XPLMDataTypeID type) const { return (types & type) != 0; }
};

// Typed access with X-Plane's rules: a type the dataref does not offer reads 0 and ignores
// writes; array reads with no buffer answer the size; offsets beyond the size give 0 items and
// counts are cut to what fits. Accessor calls run with the owner as the current plugin.
int getInt(const DataRef& ref);
float getFloat(const DataRef& ref);
double getDouble(const DataRef& ref);
int getIntArray(const DataRef& ref, int* out, int offset, int max);
int getFloatArray(const DataRef& ref, float* out, int offset, int max);
int getBytes(const DataRef& ref, void* out, int offset, int max);

void setInt(DataRef& ref, int value, Writer writer);
void setFloat(DataRef& ref, float value, Writer writer);
void setDouble(DataRef& ref, double value, Writer writer);
void setIntArray(DataRef& ref, const int* values, int offset, int count, Writer writer);
void setFloatArray(DataRef& ref, const float* values, int offset, int count, Writer writer);
void setBytes(DataRef& ref, const void* values, int offset, int count, Writer writer);

bool canWrite(const DataRef& ref, Writer writer);

} // namespace xpsim
