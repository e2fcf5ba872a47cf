/*
 * Writes the starting and per-frame values of the simulator's own datarefs. The helpers look up a
 * dataref by name and change it only when it exists and is simulator-owned. applyStartValues
 * places the aircraft, sets its heading and identity, and applies the screen view. applyScreenView
 * derives window size, viewport and an orthographic projection from the screen bounds.
 */
#include "xpsim/SimulatorValues.h"

#include "xpsim/AircraftPosition.h"
#include "xpsim/Simulator.h"

#include <algorithm>
#include <cstring>

namespace xpsim {
namespace {

DataRef* simulators(const char* name) {
    DataRef* ref = sim().datarefs.find(name);
    return ref != nullptr && ref->isSimulators() ? ref : nullptr;
}

void setScalar(const char* name, double value) {
    if (DataRef* ref = simulators(name)) {
        ref->scalar = value;
    }
}

void setElements(const char* name, const std::vector<double>& values) {
    if (DataRef* ref = simulators(name)) {
        // Only the shorter of the two lengths is copied, and any remaining elements keep their
        // values.
        for (size_t i = 0; i < values.size() && i < ref->elements.size(); ++i) {
            ref->elements[i] = values[i];
        }
    }
}

void setText(const char* name, const char* text) {
    // The buffer is zeroed and at most size minus 1 bytes are copied, so the text stays
    // terminated; 'N123XP' in a 4-byte buffer becomes 'N12'.
    if (DataRef* ref = simulators(name); ref != nullptr && !ref->bytes.empty()) {
        std::fill(ref->bytes.begin(), ref->bytes.end(), 0);
        std::memcpy(ref->bytes.data(), text, std::min(std::strlen(text), ref->bytes.size() - 1));
    }
}

} // namespace

void applyStartValues() {
    const auto& frame = sim().localFrame;
    const double elevation = 131.0;
    setScalar("sim/flightmodel/position/latitude", frame.originLatitude);
    setScalar("sim/flightmodel/position/longitude", frame.originLongitude);
    setScalar("sim/flightmodel/position/elevation", elevation);
    // This runs after latitude, longitude and elevation are set.
    placeAircraftInLocalFrame();
    setScalar("sim/flightmodel/position/psi", 180.0);
    setScalar("sim/flightmodel/position/magnetic_variation", 15.0);
    // 165 is the true heading 180 minus the magnetic variation of 15.
    setScalar("sim/flightmodel/position/magpsi", 165.0);
    setScalar("sim/aircraft/engine/acf_num_engines", 1);
    applyScreenView();
    setText("sim/aircraft/view/acf_tailnum", "N123XP");
    setText("sim/aircraft/view/acf_ICAO", "C172");
    setText("sim/aircraft/view/acf_descrip", "Demo aircraft of the sample X-Plane folder");
}

void applyScreenView() {
    const auto& screen = sim().screen.bounds;
    // A floor of 1 keeps the divisions in the projection below finite for an empty screen.
    const double width = std::max(screen.right - screen.left, 1);
    const double height = std::max(screen.top - screen.bottom, 1);
    setScalar("sim/graphics/view/window_width", width);
    setScalar("sim/graphics/view/window_height", height);
    setElements("sim/graphics/view/viewport", {0, 0, width, height});
    setElements("sim/graphics/view/modelview_matrix", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // Column-major orthographic projection of the screen's boxels onto the viewport.
    setElements("sim/graphics/view/projection_matrix",
                {2.0 / width, 0, 0, 0, 0, 2.0 / height, 0, 0, 0, 0, -1, 0,
                 -(2.0 * screen.left + width) / width, -(2.0 * screen.bottom + height) / height, 0, 1});
}

void updateFrameValues(double frameSeconds, double totalSeconds) {
    setScalar("sim/operation/misc/frame_rate_period", frameSeconds);
    setScalar("sim/time/total_running_time_sec", totalSeconds);
}

} // namespace xpsim
