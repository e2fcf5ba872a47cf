#pragma once
#include <string>

// The X-Touch Mini configuration files: "<aircraft folder>X-Touch-<n>_<aircraft name>.json", and
// the default "<plugin folder>X-Touch-<n>.json". With one device n is its index, with several its
// device id + 1. Paths are cut to 1999 bytes.

int xtouchFileNumber(int deviceCount, int index, int deviceId);
std::string xtouchAircraftFile(const std::string& aircraftFolder, int fileNumber,
                               const std::string& aircraftName, const std::string& extension);
std::string xtouchDefaultFile(const std::string& pluginFolder, int fileNumber, const std::string& extension);
