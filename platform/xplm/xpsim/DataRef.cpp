/*
 * Reads and writes dataref values. Simulator datarefs keep their values in the DataRef itself
 * (scalar, elements or bytes) and are served directly; the others forward to the owner's accessor
 * callbacks, run in a CurrentPlugin scope of the owner. Each call first needs a good dataref that
 * offers the requested type; otherwise a read answers zero and a write does nothing. Writes also
 * pass canWrite, and scalar writes to simulator datarefs run followWrite afterwards.
 */
#include "xpsim/DataRef.h"

#include "xpsim/CurrentPlugin.h"

#include <algorithm>
#include <cstring>

namespace xpsim {
namespace {

// How many items an array access may touch: none when the offset lies outside the array.
int itemsThatFit(int size, int offset, int count) {
    // Size 8, offset 6, count 5 gives 2; offset 8 or -1 gives 0.
    if (offset < 0 || count <= 0 || offset >= size) {
        return 0;
    }
    return std::min(count, size - offset);
}

int storedSize(const std::vector<double>& elements) {
    return static_cast<int>(elements.size());
}

// A null out answers the stored size, so callers can ask the length first; with 10 elements,
// offset 8 and max 5, it copies 2 and answers 2.
template <typename T> int readElements(const DataRef& ref, T* out, int offset, int max) {
    if (out == nullptr) {
        return storedSize(ref.elements);
    }
    const int n = itemsThatFit(storedSize(ref.elements), offset, max);
    for (int i = 0; i < n; ++i) {
        out[i] = static_cast<T>(ref.elements[static_cast<size_t>(offset + i)]);
    }
    return n;
}

// Never grows the array: items past the end are dropped without notice.
template <typename T> void writeElements(DataRef& ref, const T* values, int offset, int count) {
    if (values == nullptr) {
        return;
    }
    const int n = itemsThatFit(storedSize(ref.elements), offset, count);
    for (int i = 0; i < n; ++i) {
        ref.elements[static_cast<size_t>(offset + i)] = static_cast<double>(values[i]);
    }
}

// Runs an accessor callback on behalf of the plugin that registered it.
template <typename F> auto asOwner(const DataRef& ref, F call) {
    CurrentPlugin::Scope scope(ref.owner);
    return call();
}

// The value is stored before the hook runs, so the hook sees it; the writer goes along so the hook
// can tell host writes from plugin writes.
void storeScalar(DataRef& ref, double value, Writer writer) {
    ref.scalar = value;
    if (ref.followWrite != nullptr) {
        ref.followWrite(writer);
    }
}

} // namespace

bool canWrite(const DataRef& ref, Writer writer) {
    if (!ref.isGood()) {
        return false;
    }
    // A read-only dataref takes writes only from the host, and only when it is a simulator one; a
    // read-only plugin dataref refuses every writer.
    return ref.writable || (writer == Writer::Host && ref.isSimulators());
}

int getInt(const DataRef& ref) {
    if (!ref.isGood() || !ref.offers(xplmType_Int)) {
        return 0;
    }
    if (ref.isSimulators()) {
        // The stored double is cut toward zero: 2.7 reads as 2, and -2.7 as -2.
        return static_cast<int>(ref.scalar);
    }
    const auto& a = ref.accessor;
    // An offered type without a reader answers 0.
    return a.readInt ? asOwner(ref, [&] { return a.readInt(a.readRefcon); }) : 0;
}

float getFloat(const DataRef& ref) {
    if (!ref.isGood() || !ref.offers(xplmType_Float)) {
        return 0.0f;
    }
    if (ref.isSimulators()) {
        return static_cast<float>(ref.scalar);
    }
    const auto& a = ref.accessor;
    return a.readFloat ? asOwner(ref, [&] { return a.readFloat(a.readRefcon); }) : 0.0f;
}

double getDouble(const DataRef& ref) {
    if (!ref.isGood() || !ref.offers(xplmType_Double)) {
        return 0.0;
    }
    if (ref.isSimulators()) {
        return ref.scalar;
    }
    const auto& a = ref.accessor;
    return a.readDouble ? asOwner(ref, [&] { return a.readDouble(a.readRefcon); }) : 0.0;
}

int getIntArray(const DataRef& ref, int* out, int offset, int max) {
    if (!ref.isGood() || !ref.offers(xplmType_IntArray)) {
        return 0;
    }
    if (ref.isSimulators()) {
        return readElements(ref, out, offset, max);
    }
    // Accessors get offset and max unchecked and must do their own clipping; only simulator arrays
    // are clipped here.
    const auto& a = ref.accessor;
    return a.readIntArray ? asOwner(ref, [&] { return a.readIntArray(a.readRefcon, out, offset, max); }) : 0;
}

int getFloatArray(const DataRef& ref, float* out, int offset, int max) {
    if (!ref.isGood() || !ref.offers(xplmType_FloatArray)) {
        return 0;
    }
    if (ref.isSimulators()) {
        return readElements(ref, out, offset, max);
    }
    const auto& a = ref.accessor;
    return a.readFloatArray ? asOwner(ref, [&] { return a.readFloatArray(a.readRefcon, out, offset, max); })
                            : 0;
}

int getBytes(const DataRef& ref, void* out, int offset, int max) {
    if (!ref.isGood() || !ref.offers(xplmType_Data)) {
        return 0;
    }
    if (ref.isSimulators()) {
        const int size = static_cast<int>(ref.bytes.size());
        if (out == nullptr) {
            return size;
        }
        const int n = itemsThatFit(size, offset, max);
        // The guard keeps memcpy from being handed a pointer past the data when nothing fits.
        if (n > 0) {
            std::memcpy(out, ref.bytes.data() + offset, static_cast<size_t>(n));
        }
        return n;
    }
    const auto& a = ref.accessor;
    return a.readData ? asOwner(ref, [&] { return a.readData(a.readRefcon, out, offset, max); }) : 0;
}

void setInt(DataRef& ref, int value, Writer writer) {
    if (!canWrite(ref, writer) || !ref.offers(xplmType_Int)) {
        return;
    }
    if (ref.isSimulators()) {
        // An int or a float widens to double exactly.
        storeScalar(ref, value, writer);
    } else if (ref.accessor.writeInt) {
        asOwner(ref, [&] { ref.accessor.writeInt(ref.accessor.writeRefcon, value); });
    }
}

void setFloat(DataRef& ref, float value, Writer writer) {
    if (!canWrite(ref, writer) || !ref.offers(xplmType_Float)) {
        return;
    }
    if (ref.isSimulators()) {
        storeScalar(ref, value, writer);
    } else if (ref.accessor.writeFloat) {
        asOwner(ref, [&] { ref.accessor.writeFloat(ref.accessor.writeRefcon, value); });
    }
}

void setDouble(DataRef& ref, double value, Writer writer) {
    if (!canWrite(ref, writer) || !ref.offers(xplmType_Double)) {
        return;
    }
    if (ref.isSimulators()) {
        storeScalar(ref, value, writer);
    } else if (ref.accessor.writeDouble) {
        asOwner(ref, [&] { ref.accessor.writeDouble(ref.accessor.writeRefcon, value); });
    }
}

void setIntArray(DataRef& ref, const int* values, int offset, int count, Writer writer) {
    if (!canWrite(ref, writer) || !ref.offers(xplmType_IntArray)) {
        return;
    }
    if (ref.isSimulators()) {
        // Array and byte writes store without calling followWrite; only the scalar setters call
        // it.
        writeElements(ref, values, offset, count);
    } else if (ref.accessor.writeIntArray) {
        // The accessor type takes a non-const pointer; the values are passed on as given.
        auto* data = const_cast<int*>(values);
        asOwner(ref, [&] { ref.accessor.writeIntArray(ref.accessor.writeRefcon, data, offset, count); });
    }
}

void setFloatArray(DataRef& ref, const float* values, int offset, int count, Writer writer) {
    if (!canWrite(ref, writer) || !ref.offers(xplmType_FloatArray)) {
        return;
    }
    if (ref.isSimulators()) {
        writeElements(ref, values, offset, count);
    } else if (ref.accessor.writeFloatArray) {
        auto* data = const_cast<float*>(values);
        asOwner(ref, [&] { ref.accessor.writeFloatArray(ref.accessor.writeRefcon, data, offset, count); });
    }
}

void setBytes(DataRef& ref, const void* values, int offset, int count, Writer writer) {
    if (!canWrite(ref, writer) || !ref.offers(xplmType_Data)) {
        return;
    }
    if (ref.isSimulators()) {
        // Bytes past the end are dropped: count 10 at offset 4 of 8 bytes writes 4.
        const int n = itemsThatFit(static_cast<int>(ref.bytes.size()), offset, count);
        if (values != nullptr && n > 0) {
            std::memcpy(ref.bytes.data() + offset, values, static_cast<size_t>(n));
        }
    } else if (ref.accessor.writeData) {
        auto* data = const_cast<void*>(values);
        asOwner(ref, [&] { ref.accessor.writeData(ref.accessor.writeRefcon, data, offset, count); });
    }
}

} // namespace xpsim
