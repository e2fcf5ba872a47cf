#pragma once
#include <string>

// The aircraft whose configurations the plugin holds. Every file named after an aircraft is named
// after this one, so that a configuration's saves, exports, reverts and imports reach only the
// files of the aircraft it was read for: once X-Plane loads another aircraft, the configurations
// stay until the reload, which may wait a load delay of minutes. Main thread only.

// The reload, before it reads the configurations: X-Plane's user aircraft becomes theirs. Taking
// none (X-Plane before it loads the first aircraft) is logged once.
void takeAircraftFromXPlane();
// At the plugin's start: until the first reload takes one, X-Plane's user aircraft is named.
void forgetConfiguredAircraft();

// False while there is no aircraft: then no file is named after one and every aircraft file name
// below is empty.
bool configuredAircraftIsLoaded();
// The aircraft's folder, ending in '/'.
std::string configuredAircraftFolder();
// The aircraft file's name up to its first '.'.
std::string configuredAircraftName();
// "<folder><prefix><name><suffix>", e.g. configuredAircraftFile("Tovenal-SD_", ".json").
std::string configuredAircraftFile(const std::string& prefix, const std::string& suffix);
// The same for the aircraft X-Plane has loaded now, which the next reload takes; empty while none is.
std::string xplaneAircraftFile(const std::string& prefix, const std::string& suffix);
// What a configuration held while no aircraft is loaded is named after, in place of the aircraft
// file it lacks (its AutoSave copies, its lines): "No-Aircraft_" and its kind's default file name.
std::string noAircraftFileName(const std::string& defaultFileName);
