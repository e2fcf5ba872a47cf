/*
 * Keeps the aircraft's world position (latitude, longitude, elevation) and its local position
 * (local_x, local_y, local_z) consistent with each other. linkAircraftPosition installs
 * followWrite hooks on the six simulator datarefs. A write to a local coordinate converts the
 * local triple to world with XPLMLocalToWorld, and a write to a world coordinate converts back
 * through placeAircraftInLocalFrame. The hooks store into the other triple's scalar fields
 * directly, not through the setters, so no hook triggers another.
 */
#include "xpsim/AircraftPosition.h"

#include "XPLMGraphics.h"
#include "xpsim/Simulator.h"

namespace xpsim {
namespace {

struct PositionDataRefs {
    DataRef* latitude = nullptr;
    DataRef* longitude = nullptr;
    DataRef* elevation = nullptr;
    DataRef* localX = nullptr;
    DataRef* localY = nullptr;
    DataRef* localZ = nullptr;

    bool complete() const {
        return latitude != nullptr && longitude != nullptr && elevation != nullptr && localX != nullptr &&
               localY != nullptr && localZ != nullptr;
    }
};

// A plugin-served dataref of the same name yields null here, so complete() fails and neither
// linking nor conversion happens.
DataRef* simulators(const char* name) {
    DataRef* ref = sim().datarefs.find(name);
    return ref != nullptr && ref->isSimulators() ? ref : nullptr;
}

// Looked up on each use: a simulator reset defines the datarefs anew.
PositionDataRefs positionDataRefs() {
    return {
        simulators("sim/flightmodel/position/latitude"),  simulators("sim/flightmodel/position/longitude"),
        simulators("sim/flightmodel/position/elevation"), simulators("sim/flightmodel/position/local_x"),
        simulators("sim/flightmodel/position/local_y"),   simulators("sim/flightmodel/position/local_z")};
}

void followLocalPosition(Writer) {
    const PositionDataRefs p = positionDataRefs();
    if (p.complete()) {
        XPLMLocalToWorld(p.localX->scalar, p.localY->scalar, p.localZ->scalar, &p.latitude->scalar,
                         &p.longitude->scalar, &p.elevation->scalar);
    }
}

// Plugins never get here: the world position is read-only to them.
void followWorldPosition(Writer) {
    placeAircraftInLocalFrame();
}

} // namespace

// Must run again after each redefinition of the datarefs, since defining them clears followWrite.
void linkAircraftPosition() {
    const PositionDataRefs p = positionDataRefs();
    if (!p.complete()) {
        return;
    }
    for (DataRef* local : {p.localX, p.localY, p.localZ}) {
        local->followWrite = followLocalPosition;
    }
    for (DataRef* world : {p.latitude, p.longitude, p.elevation}) {
        world->followWrite = followWorldPosition;
    }
}

void placeAircraftInLocalFrame() {
    const PositionDataRefs p = positionDataRefs();
    if (p.complete()) {
        XPLMWorldToLocal(p.latitude->scalar, p.longitude->scalar, p.elevation->scalar, &p.localX->scalar,
                         &p.localY->scalar, &p.localZ->scalar);
    }
}

} // namespace xpsim
