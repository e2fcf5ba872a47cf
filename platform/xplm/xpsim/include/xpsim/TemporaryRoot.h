#pragma once
#include <string>

namespace xpsim {

// The sample X-Plane folder of the source tree.
std::string defaultSamplesFolder();

// A fresh folder under the system's temporary folder holding a copy of samples (which may be
// missing), with Resources/plugins and Output/preferences always present. Throws on failure.
std::string makeTemporaryRoot(const std::string& samples);
void removeFolder(const std::string& path);
// An aircraft NAME with no files beside it, in root's Aircraft/NAME/; returns its path within root,
// as the scenario instruction `aircraft` takes it.
std::string addBareAircraft(const std::string& root, const std::string& name);

} // namespace xpsim
