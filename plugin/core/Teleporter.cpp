#include "plugin/core/Teleporter.h"

#include "plugin/base/Utilities.h"

#include "XPLMDataAccess.h"
#include "XPLMGraphics.h"
#include "XPLMNavigation.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr double kKilometresPerNauticalMile = 1.852;
constexpr double kFeetPerMetre = 3.2808399200439453;
constexpr int kVorNdbDme = xplm_Nav_VOR + xplm_Nav_NDB + xplm_Nav_DME;
constexpr size_t kNavaidIdSize = 32;

struct PositionDatarefs {
    XPLMDataRef latitude = nullptr;
    XPLMDataRef longitude = nullptr;
    XPLMDataRef elevation = nullptr;
    XPLMDataRef magneticVariation = nullptr;
    XPLMDataRef localX = nullptr;
    XPLMDataRef localY = nullptr;
    XPLMDataRef localZ = nullptr;
};

PositionDatarefs& position() {
    static PositionDatarefs datarefs;
    return datarefs;
}

bool positionKnown() {
    const PositionDatarefs& p = position();
    return p.latitude != nullptr && p.longitude != nullptr && p.elevation != nullptr;
}

// The identifier without white space.
std::string strippedIdentifier() {
    char stripped[kTeleporterIdentifierLength + 1] = {};
    removeWhitespace(stripped, teleporterState().identifier);
    return stripped;
}

// Metres: the target elevation, or the aircraft's own for 0 and 1.
double targetElevation() {
    const int feet = teleporterState().elevation;
    return feet > 1 ? feet / kFeetPerMetre : XPLMGetDatad(position().elevation);
}

void moveTo(double latitude, double longitude) {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    XPLMWorldToLocal(latitude, longitude, targetElevation(), &x, &y, &z);
    setLocalPosition(x, y, z);
}

} // namespace

TeleporterState& teleporterState() {
    static TeleporterState state;
    return state;
}

void clearTeleporter() {
    teleporterState() = TeleporterState{};
}

void findAircraftPositionDatarefs() {
    PositionDatarefs& p = position();
    p = PositionDatarefs{}; // the local position ones again on first use after this start
    p.latitude = XPLMFindDataRef("sim/flightmodel/position/latitude");
    p.longitude = XPLMFindDataRef("sim/flightmodel/position/longitude");
    p.elevation = XPLMFindDataRef("sim/flightmodel/position/elevation");
    p.magneticVariation = XPLMFindDataRef("sim/flightmodel/position/magnetic_variation");
}

void setTeleportDistance(int nauticalMiles) {
    teleporterState().distance = nauticalMiles < 0 ? 0 : nauticalMiles;
}

void setTeleportElevation(int feet) {
    teleporterState().elevation = feet < 0 ? 0 : feet;
}

void setTeleportBearing(int degrees) {
    // Any number of turns, either way: a typed -99999 is a bearing too.
    teleporterState().bearing = (degrees % 360 + 360) % 360;
}

void writeTeleporterIdentifier(const char* bytes, int offset, int count) {
    char* identifier = teleporterState().identifier;
    if (bytes != nullptr && offset >= 0 && offset < kTeleporterIdentifierLength && count > 0) {
        const int n = std::min(kTeleporterIdentifierLength - offset, count);
        std::memcpy(identifier + offset, bytes, static_cast<size_t>(n));
    }
    for (int i = 0; i < kTeleporterIdentifierLength; ++i) {
        if (identifier[i] < ' ' || identifier[i] > 'Z') {
            identifier[i] = ' ';
        }
    }
    identifier[kTeleporterIdentifierLength] = '\0';
    lookupTeleporterIcao();
}

float teleporterIcaoDistance() {
    const TeleporterState& s = teleporterState();
    if (!s.valid || !positionKnown()) {
        return 0.0f;
    }
    return static_cast<float>(distanceBetween(XPLMGetDatad(position().latitude),
                                              XPLMGetDatad(position().longitude), s.navaidLatitude,
                                              s.navaidLongitude, 'N'));
}

void teleportByBearing() {
    if (!positionKnown()) {
        return;
    }
    const PositionDatarefs& p = position();
    const double latitude = XPLMGetDatad(p.latitude);
    const double longitude = XPLMGetDatad(p.longitude);
    const double kilometres = teleporterState().distance * kKilometresPerNauticalMile;
    const float variation = p.magneticVariation != nullptr ? XPLMGetDataf(p.magneticVariation) : 0.0f;
    const float trueBearing = normalizeHeading(static_cast<float>(teleporterState().bearing) - variation);
    double destinationLatitude = 0.0;
    double destinationLongitude = 0.0;
    destinationPoint(latitude, longitude, destinationLatitude, destinationLongitude, trueBearing, kilometres);
    moveTo(destinationLatitude, destinationLongitude);
}

void teleportToIcao() {
    const TeleporterState& s = teleporterState();
    if (!s.valid || !positionKnown()) {
        return;
    }
    moveTo(s.navaidLatitude, s.navaidLongitude);
    XPLMSetDatad(position().latitude, s.navaidLatitude);
    XPLMSetDatad(position().longitude, s.navaidLongitude);
}

void requestTeleportToIcao() {
    teleporterState().pending = true;
}

void runPendingTeleport() {
    if (teleporterState().pending) {
        teleportToIcao();
        teleporterState().pending = false;
    }
}

bool lookupTeleporterIcao() {
    TeleporterState& s = teleporterState();
    s.valid = false;
    if (strippedIdentifier().size() == 3 && lookupTeleportNavaid(kVorNdbDme)) {
        s.valid = true;
    } else if (lookupTeleportNavaid(xplm_Nav_Airport) || lookupTeleportNavaid(xplm_Nav_Fix)) {
        s.valid = true;
    }
    return s.valid;
}

bool lookupTeleportNavaid(int navaidTypes) {
    TeleporterState& s = teleporterState();
    s.valid = false;
    const std::string identifier = strippedIdentifier();
    if (identifier.empty() || !positionKnown()) {
        return false;
    }
    float latitude = static_cast<float>(XPLMGetDatad(position().latitude));
    float longitude = static_cast<float>(XPLMGetDatad(position().longitude));
    const XPLMNavRef found =
        XPLMFindNavAid(nullptr, identifier.c_str(), &latitude, &longitude, nullptr, navaidTypes);
    if (found == XPLM_NAV_NOT_FOUND) {
        return false;
    }
    XPLMNavType type = xplm_Nav_Unknown;
    float navaidLatitude = 0.0f;
    float navaidLongitude = 0.0f;
    char id[kNavaidIdSize] = {};
    XPLMGetNavAidInfo(found, &type, &navaidLatitude, &navaidLongitude, nullptr, nullptr, nullptr, id, nullptr,
                      nullptr);
    id[kNavaidIdSize - 1] = '\0';
    if (identifier != id) {
        return false;
    }
    s.navaidLatitude = navaidLatitude;
    s.navaidLongitude = navaidLongitude;
    return true;
}

void setLocalPosition(double x, double y, double z) {
    PositionDatarefs& p = position();
    if (p.localX == nullptr) {
        p.localX = XPLMFindDataRef("sim/flightmodel/position/local_x");
        p.localY = XPLMFindDataRef("sim/flightmodel/position/local_y");
        p.localZ = XPLMFindDataRef("sim/flightmodel/position/local_z");
    }
    if (p.localX == nullptr || p.localY == nullptr || p.localZ == nullptr) {
        return;
    }
    XPLMSetDatad(p.localX, x);
    XPLMSetDatad(p.localY, y);
    XPLMSetDatad(p.localZ, z);
}
