#pragma once
#include "XPLMDataAccess.h"

#include <string>

// The dataref entry of the legacy text formats and of the legacy numeric-keypad slots: a name
// with an optional "[index]", bound once; its value fields are read and written by the
// numeric-entry code.
class LegacyDataref {
  public:
    static constexpr std::size_t kMaxNameLength = 1999;

    // Binds from "name" or "name[index]"; returns "" on success, else the error text. With
    // mustBeWritable a read-only dataref is refused. On failure the entry keeps its old binding.
    std::string bind(const std::string& text, bool mustBeWritable);

    std::string name;
    XPLMDataRef handle = nullptr;
    int index = 0;
    bool isArray = false;
    int intValue = 0;
    float floatValue = 0.0f;
    int scale = 1;
    bool writable = false;
};
