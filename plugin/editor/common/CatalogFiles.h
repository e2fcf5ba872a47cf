#pragma once
#include <istream>
#include <map>
#include <string>

// The plain-text name lists the catalog falls back on: X-Plane's DataRefs.txt and Commands.txt and
// the dataref browser's last-run files. Pure text work, no X-Plane calls.

// The name a list line starts with: the line cut at its first line feed, carriage return, tab and
// blank, in that order.
std::string catalogLineName(const std::string& line);

// True for the name the catalog never lists, in any letter case.
bool isGroundStatusName(const std::string& name);

// Every dataref line of DataRefs.txt (one holding "/") into name -> deprecated; a line is
// deprecated only from X-Plane 12 on (version 12000) and when it says so. A later line of the
// same name wins. Lines of any length are read whole.
void readDataRefsList(std::istream& in, int xplaneVersion, std::map<std::string, bool>& deprecated);
