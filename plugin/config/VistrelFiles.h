#pragma once
#include <string>

class VistrelConfiguration;

// The camera plugin's views file of the user's aircraft: "Vistrel_<aircraft>.csv" is read into
// a configuration's camera record, and its stored lines are written back for the camera plugin
// as "Tovenal_Vistrel_<aircraft>.csv", both in the aircraft's folder.

std::string vistrelAircraftFilePath();
std::string vistrelExportFilePath();

// Replaces the stored lines with those of a camera file's text and parses them: whole lines,
// each cut at its first carriage return, trimmed, blank ones left out. A line that is not UTF-8
// is read as Windows-1252, as the legacy key files are (the same Windows programs write them).
void readCameraFile(VistrelConfiguration& configuration, const std::string& text);

// Reads the aircraft's camera file as readCameraFile does. False, with the record unchanged,
// when the file is missing or unreadable.
bool loadAircraftFile(VistrelConfiguration& configuration);

// Writes the stored lines, each ended by a line feed, whole or not at all. The path is always
// set; false when the file could not be written, with why in `cause` when given.
bool extractToAircraftFile(const VistrelConfiguration& configuration, std::string& path,
                           std::string* cause = nullptr);
