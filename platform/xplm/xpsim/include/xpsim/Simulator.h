#pragma once
#include "xpsim/DataRefRegistry.h"
#include "xpsim/LogBook.h"

#include <map>
#include <string>
#include <vector>

namespace xpsim {

// The whole simulated X-Plane of this process: the SDK functions are global, so is this.
class Simulator {
public:
    static Simulator& instance();

    // Forgets everything: datarefs, commands, loops, plugins' registrations, windows, menus.
    void reset();
    // Sets the X-Plane folder (ending in '/') and creates the simulator's datarefs and commands
    // from its Resources/plugins/DataRefs.txt and Commands.txt.
    void setRoot(const std::string& root);
    const std::string& root() const { return root_; }

    DataRefRegistry datarefs;
    LogBook log;
    std::vector<std::string> spoken;
    std::string aircraft;  // the user's aircraft file, inside the root

private:
    std::string root_;
};

inline Simulator& sim() { return Simulator::instance(); }

} // namespace xpsim
