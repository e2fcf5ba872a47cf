/*
 * Names the aircraft whose configuration files are read and written. It is either a snapshot taken
 * from X-Plane by takeAircraftFromXPlane or, while no snapshot is held, X-Plane's current user
 * aircraft, asked for again on each call. forgetConfiguredAircraft drops the snapshot, so the live
 * aircraft is named again. Every file-name helper builds on the same folder and name pair and
 * yields an empty string while the chosen aircraft is not loaded.
 */
#include "plugin/config/ConfiguredAircraft.h"

#include "plugin/base/Logging.h"
#include "plugin/base/Utilities.h"

#include "XPLMPlanes.h"
#include "XPLMUtilities.h"

#include <optional>

namespace {

struct AircraftNames {
    std::string folder;
    std::string name;
    bool loaded = false; // false while X-Plane has no aircraft loaded
};

// The one place that asks X-Plane which aircraft is loaded.
AircraftNames xplaneUserAircraft() {
    char file[kPathBufferSize] = "";
    char path[kPathBufferSize] = "";
    XPLMGetNthAircraftModel(0, file, path);
    // Forcing a final terminator keeps the string constructions below bounded even if X-Plane
    // filled a buffer to its end.
    file[kPathBufferSize - 1] = '\0';
    path[kPathBufferSize - 1] = '\0';
    if (file[0] == '\0') {
        return AircraftNames{};
    }
    // Cuts path back to its folder in place. The separator is added back below only while it still
    // fits within the buffer size.
    XPLMExtractFileAndPath(path);
    AircraftNames aircraft{path, file, true};
    if (aircraft.folder.size() + 1 < kPathBufferSize) {
        aircraft.folder += '/';
    }
    // Only the part before the first dot stays, so a model file "A.B.acf" gives the name "A".
    const size_t dot = aircraft.name.find('.');
    if (dot != std::string::npos) {
        aircraft.name.erase(dot);
    }
    return aircraft;
}

std::optional<AircraftNames>& takenAircraft() {
    static std::optional<AircraftNames> aircraft;
    return aircraft;
}

AircraftNames configuredAircraft() {
    // Once taken, the snapshot wins even after X-Plane loads another aircraft, until the next
    // take.
    return takenAircraft() ? *takenAircraft() : xplaneUserAircraft();
}

} // namespace

void takeAircraftFromXPlane() {
    // hadOne is true on the first take and after a loaded aircraft. So the log line appears once
    // per change to no aircraft, not on every reload while none is loaded.
    const bool hadOne = !takenAircraft() || takenAircraft()->loaded;
    takenAircraft() = xplaneUserAircraft();
    if (hadOne && !takenAircraft()->loaded) {
        logMessage("No aircraft loaded: no aircraft configuration file is read or written until one is");
    }
}

void forgetConfiguredAircraft() {
    takenAircraft().reset();
}

bool configuredAircraftIsLoaded() {
    return configuredAircraft().loaded;
}

std::string configuredAircraftFolder() {
    return configuredAircraft().folder;
}

std::string configuredAircraftName() {
    return configuredAircraft().name;
}

namespace {

std::string aircraftFile(const AircraftNames& aircraft, const std::string& prefix,
                         const std::string& suffix) {
    // For example, folder "/X/C172/", prefix "P_", name "C172" and suffix ".json" give
    // "/X/C172/P_C172.json".
    return aircraft.loaded ? aircraft.folder + prefix + aircraft.name + suffix : std::string();
}

} // namespace

std::string configuredAircraftFile(const std::string& prefix, const std::string& suffix) {
    return aircraftFile(configuredAircraft(), prefix, suffix);
}

std::string xplaneAircraftFile(const std::string& prefix, const std::string& suffix) {
    return aircraftFile(xplaneUserAircraft(), prefix, suffix);
}

std::string noAircraftFileName(const std::string& defaultFileName) {
    return "No-Aircraft_" + defaultFileName;
}
