#pragma once
#include "xpsim/Host.h"

#include <ostream>
#include <string>

namespace xpsimtool {

// A file name for a window title: characters other than letters, digits, blanks and "-_.()"
// become '_'; an empty title gives "window".
std::string screenshotName(const std::string& title);

// Saves every visible window, as last drawn, as folder/<name>.png (a repeated name gets " 2",
// " 3", ...) and the whole screen as folder/screen.png, creating the folder. Each file saved is
// reported as "screenshot PATH". False with a reason when one cannot be written.
bool saveScreenshots(const xpsim::Host& host, const std::string& folder, std::ostream& out,
                     std::string& error);

} // namespace xpsimtool
