#include "xpsim/Simulator.h"

#include "xpsim/SimulatorFiles.h"

namespace xpsim {

Simulator& Simulator::instance() {
    static Simulator simulator;
    return simulator;
}

void Simulator::reset() {
    datarefs.clear();
    log.clear();
    spoken.clear();
    aircraft.clear();
    root_.clear();
}

void Simulator::setRoot(const std::string& root) {
    root_ = root;
    if (!root_.empty() && root_.back() != '/') {
        root_ += '/';
    }
    const auto file = readDataRefsFile(root_ + "Resources/plugins/DataRefs.txt");
    for (const auto& spec : file.datarefs) {
        datarefs.defineSimulators(spec);
    }
    for (const auto& error : file.errors) {
        log.write("[xpsim] " + error + "\n");
    }
}

} // namespace xpsim
