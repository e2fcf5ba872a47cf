#pragma once
#include <cstdint>
#include <string>

// The plugin's start-up and shut-down, behind the five entry points X-Plane calls.

extern const char* const kPluginName;
extern const char* const kPluginSignature;
extern const char* const kPluginDescription;

// "Initialization complete for version ..." uses it.
std::string buildRunningVersionText();
// The clock when the library was loaded.
int64_t getLibraryLoadTime();
