#pragma once

namespace xpsim {

// The user's aircraft has one place, held twice as in X-Plane: latitude, longitude and elevation,
// and local_x, local_y, local_z in the current local frame. Writing a local coordinate moves the
// aircraft and the world position follows (a plugin's teleport). Latitude and longitude are
// read-only to plugins, whose writes are ignored; what a test or scenario writes to them (or to
// elevation) moves the local coordinates along.

// Ties the position datarefs together; call once the simulator's datarefs are defined.
void linkAircraftPosition();
// The local coordinates of the world position, e.g. after the local frame moved.
void placeAircraftInLocalFrame();

} // namespace xpsim
