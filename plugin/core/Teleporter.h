#pragma once
#include <string>

// Moves the user's aircraft by a distance along a magnetic bearing, or to a navaid, airport or
// fix by its identifier. Parameters come through the plugin's datarefs, moves through its
// commands; the move to an identifier runs in the frame after its command. Main thread only.

constexpr int kTeleporterIdentifierLength = 5;

struct TeleporterState {
    int elevation = 0; // feet; 0 and 1 keep the aircraft's elevation
    int distance = 0;  // nautical miles
    int bearing = 0;   // degrees magnetic, 0..359
    bool valid = false;
    bool pending = false;
    double navaidLatitude = 0.0;
    double navaidLongitude = 0.0;
    // Blank-padded and always terminated.
    char identifier[kTeleporterIdentifierLength + 1] = {' ', ' ', ' ', ' ', ' ', '\0'};
};

TeleporterState& teleporterState();
// Back to the state at load: five blanks, everything else 0 or false.
void clearTeleporter();

// Plugin start: the aircraft position datarefs.
void findAircraftPositionDatarefs();

void setTeleportDistance(int nauticalMiles); // negative values as 0
void setTeleportElevation(int feet);         // negative values as 0
void setTeleportBearing(int degrees);        // wrapped into 0..359
// Stores up to 5 - offset bytes at the offset, blanks every character outside ' '..'Z' and
// resolves the identifier.
void writeTeleporterIdentifier(const char* bytes, int offset, int count);
// Nautical miles from the aircraft to the resolved navaid; 0 while the identifier is not valid.
float teleporterIcaoDistance();

void teleportByBearing();
// Run by the frame loop when a move to the identifier is pending; does nothing unless valid.
void teleportToIcao();
// The pending move of "Teleport_by_Icao", run and cleared by the frame loop.
void requestTeleportToIcao();
void runPendingTeleport();

// Resolves the identifier: 3 characters as a VOR, NDB or DME first, then as an airport, then
// as a fix; sets or clears valid.
bool lookupTeleporterIcao();
// The navaid of one of the types nearest to the aircraft whose identifier is exactly ours.
bool lookupTeleportNavaid(int navaidTypes);
void setLocalPosition(double x, double y, double z);
