// The SDK's dataref functions over the simulator's registry.
#include "XPLMDataAccess.h"

#include "xpsim/CurrentPlugin.h"
#include "xpsim/Simulator.h"

#include <string>

using xpsim::sim;
using xpsim::Writer;

namespace {
// Returns null for any handle the registry does not recognise, so every entry point below treats a
// stale or foreign handle as no dataref.
xpsim::DataRef* dataref(XPLMDataRef handle) {
    return sim().datarefs.fromHandle(handle);
}
} // namespace

// A null name returns null without consulting the registry.
XPLM_API XPLMDataRef XPLMFindDataRef(const char* inDataRefName) {
    return inDataRefName == nullptr ? nullptr : sim().datarefs.find(inDataRefName);
}

XPLM_API int XPLMCanWriteDataRef(XPLMDataRef inDataRef) {
    const auto* ref = dataref(inDataRef);
    // Returns 1 only when the dataref exists and canWrite allows a Writer::Plugin write.
    return ref != nullptr && xpsim::canWrite(*ref, Writer::Plugin) ? 1 : 0;
}

XPLM_API int XPLMIsDataRefGood(XPLMDataRef inDataRef) {
    const auto* ref = dataref(inDataRef);
    return ref != nullptr && ref->isGood() ? 1 : 0;
}

// Unknown handles report xplmType_Unknown.
XPLM_API XPLMDataTypeID XPLMGetDataRefTypes(XPLMDataRef inDataRef) {
    const auto* ref = dataref(inDataRef);
    return ref != nullptr ? ref->types : xplmType_Unknown;
}

XPLM_API int XPLMGetDatai(XPLMDataRef inDataRef) {
    const auto* ref = dataref(inDataRef);
    // Each getter returns zero for an unknown handle, and each setter does nothing.
    return ref != nullptr ? xpsim::getInt(*ref) : 0;
}

XPLM_API void XPLMSetDatai(XPLMDataRef inDataRef, int inValue) {
    if (auto* ref = dataref(inDataRef)) {
        // Every plugin-facing setter tags the write as Writer::Plugin for the registry's write
        // rules.
        xpsim::setInt(*ref, inValue, Writer::Plugin);
    }
}

XPLM_API float XPLMGetDataf(XPLMDataRef inDataRef) {
    const auto* ref = dataref(inDataRef);
    return ref != nullptr ? xpsim::getFloat(*ref) : 0.0f;
}

XPLM_API void XPLMSetDataf(XPLMDataRef inDataRef, float inValue) {
    if (auto* ref = dataref(inDataRef)) {
        xpsim::setFloat(*ref, inValue, Writer::Plugin);
    }
}

XPLM_API double XPLMGetDatad(XPLMDataRef inDataRef) {
    const auto* ref = dataref(inDataRef);
    return ref != nullptr ? xpsim::getDouble(*ref) : 0.0;
}

XPLM_API void XPLMSetDatad(XPLMDataRef inDataRef, double inValue) {
    if (auto* ref = dataref(inDataRef)) {
        xpsim::setDouble(*ref, inValue, Writer::Plugin);
    }
}

XPLM_API int XPLMGetDatavi(XPLMDataRef inDataRef, int* outValues, int inOffset, int inMax) {
    const auto* ref = dataref(inDataRef);
    // The array and byte getters return whatever count the registry function gives, or 0 for an
    // unknown handle.
    return ref != nullptr ? xpsim::getIntArray(*ref, outValues, inOffset, inMax) : 0;
}

XPLM_API void XPLMSetDatavi(XPLMDataRef inDataRef, int* inValues, int inOffset, int inCount) {
    if (auto* ref = dataref(inDataRef)) {
        xpsim::setIntArray(*ref, inValues, inOffset, inCount, Writer::Plugin);
    }
}

XPLM_API int XPLMGetDatavf(XPLMDataRef inDataRef, float* outValues, int inOffset, int inMax) {
    const auto* ref = dataref(inDataRef);
    return ref != nullptr ? xpsim::getFloatArray(*ref, outValues, inOffset, inMax) : 0;
}

XPLM_API void XPLMSetDatavf(XPLMDataRef inDataRef, float* inValues, int inOffset, int inCount) {
    if (auto* ref = dataref(inDataRef)) {
        xpsim::setFloatArray(*ref, inValues, inOffset, inCount, Writer::Plugin);
    }
}

XPLM_API int XPLMGetDatab(XPLMDataRef inDataRef, void* outValue, int inOffset, int inMaxBytes) {
    const auto* ref = dataref(inDataRef);
    return ref != nullptr ? xpsim::getBytes(*ref, outValue, inOffset, inMaxBytes) : 0;
}

XPLM_API void XPLMSetDatab(XPLMDataRef inDataRef, void* inValue, int inOffset, int inLength) {
    if (auto* ref = dataref(inDataRef)) {
        xpsim::setBytes(*ref, inValue, inOffset, inLength, Writer::Plugin);
    }
}

XPLM_API XPLMDataRef XPLMRegisterDataAccessor(
    const char* inDataName, XPLMDataTypeID inDataType, int inIsWritable, XPLMGetDatai_f inReadInt,
    XPLMSetDatai_f inWriteInt, XPLMGetDataf_f inReadFloat, XPLMSetDataf_f inWriteFloat,
    XPLMGetDatad_f inReadDouble, XPLMSetDatad_f inWriteDouble, XPLMGetDatavi_f inReadIntArray,
    XPLMSetDatavi_f inWriteIntArray, XPLMGetDatavf_f inReadFloatArray, XPLMSetDatavf_f inWriteFloatArray,
    XPLMGetDatab_f inReadData, XPLMSetDatab_f inWriteData, void* inReadRefcon, void* inWriteRefcon) {
    // A null name registers nothing and returns null.
    if (inDataName == nullptr) {
        return nullptr;
    }
    // This initialisation is positional, so the argument order must match DataRefAccessor's field
    // order exactly.
    const xpsim::DataRefAccessor accessor{
        inReadInt,     inWriteInt,     inReadFloat,     inWriteFloat,     inReadDouble,
        inWriteDouble, inReadIntArray, inWriteIntArray, inReadFloatArray, inWriteFloatArray,
        inReadData,    inWriteData,    inReadRefcon,    inWriteRefcon};
    const XPLMPluginID plugin = xpsim::CurrentPlugin::id();
    // A duplicate is reported only when the same plugin re-registers a name it already serves. A
    // name served by another plugin, or merely found, is not reported, and registration goes ahead
    // either way.
    if (const auto* existing = sim().datarefs.find(inDataName);
        existing != nullptr && existing->served && existing->owner == plugin) {
        sim().reportDuplicate(plugin, std::string("the dataref ") + inDataName);
    }
    return sim().datarefs.registerAccessor(inDataName, inDataType, inIsWritable != 0, accessor, plugin);
}

XPLM_API void XPLMUnregisterDataAccessor(XPLMDataRef inDataRef) {
    if (auto* ref = dataref(inDataRef)) {
        // Unknown handles are ignored.
        sim().datarefs.unregisterAccessor(*ref);
    }
}
