#include "plugin/config/ConfiguredAircraft.h"

#include "plugin/base/Utilities.h"

#include "XPLMPlanes.h"
#include "XPLMUtilities.h"

#include <optional>

namespace {

struct AircraftNames {
    std::string folder;
    std::string name;
};

// The one place that asks X-Plane which aircraft is loaded.
AircraftNames xplaneUserAircraft() {
    char file[kPathBufferSize] = "";
    char path[kPathBufferSize] = "";
    XPLMGetNthAircraftModel(0, file, path);
    file[kPathBufferSize - 1] = '\0';
    path[kPathBufferSize - 1] = '\0';
    XPLMExtractFileAndPath(path);
    AircraftNames aircraft{path, file};
    if (aircraft.folder.size() + 1 < kPathBufferSize) {
        aircraft.folder += '/';
    }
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
    return takenAircraft() ? *takenAircraft() : xplaneUserAircraft();
}

} // namespace

void takeAircraftFromXPlane() {
    takenAircraft() = xplaneUserAircraft();
}

void forgetConfiguredAircraft() {
    takenAircraft().reset();
}

std::string configuredAircraftFolder() {
    return configuredAircraft().folder;
}

std::string configuredAircraftName() {
    return configuredAircraft().name;
}

std::string configuredAircraftFile(const std::string& prefix, const std::string& suffix) {
    const AircraftNames aircraft = configuredAircraft();
    return aircraft.folder + prefix + aircraft.name + suffix;
}
