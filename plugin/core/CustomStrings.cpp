#include "plugin/core/CustomStrings.h"

#include "plugin/base/CallbackGuard.h"
#include "plugin/core/DatarefArrays.h"

#include <cstdint>
#include <cstring>

namespace {

using CustomStringTable = char[kCustomStringCount][kCustomStringBytes];

CustomStringTable& customStrings() {
    static CustomStringTable strings = {};
    return strings;
}

// The string a refcon names, or null for a refcon no string was registered with.
char* customStringFor(void* refcon) {
    const intptr_t index = reinterpret_cast<intptr_t>(refcon);
    if (index < 0 || index >= kCustomStringCount) {
        return nullptr;
    }
    return customStrings()[index];
}

} // namespace

std::string getCustomString(int index) {
    if (index < 0 || index >= kCustomStringCount) {
        return std::string();
    }
    const char* text = customStrings()[index];
    return std::string(text, strnlen(text, kCustomStringBytes));
}

void clearCustomStrings() {
    std::memset(customStrings(), 0, sizeof(CustomStringTable));
}

int readCustomStringDataref(void* refcon, void* bytes, int offset, int count) {
    return guardCallback("readCustomStringDataref", [&] {
        const char* text = customStringFor(refcon);
        if (text == nullptr) {
            return 0;
        }
        return readDatarefArray(text, kCustomStringBytes, static_cast<char*>(bytes), offset, count);
    });
}

void writeCustomStringDataref(void* refcon, void* bytes, int offset, int count) {
    guardVoidCallback("writeCustomStringDataref", [&] {
        if (char* text = customStringFor(refcon)) {
            writeDatarefArray(text, kCustomStringBytes, static_cast<const char*>(bytes), offset, count);
        }
    });
}
