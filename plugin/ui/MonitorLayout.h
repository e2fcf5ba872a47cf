#pragma once
#include <istream>
#include <string>

// Where new windows open: X-Plane's monitor that shows the normal visuals looking most nearly
// straight ahead, read from "X-Plane Window Positions.prf".
struct MainMonitorLayout {
    float offset = 0.0f; // smallest absolute lateral offset, degrees
    int top = 0;         // the monitor's bounds in global boxels
    int bottom = 0;
    int left = 0;
    int right = 0;
    int reserved = 0;
    bool valid = false;
};

// The monitor number of the preferences text whose normal-visuals view has the smallest absolute
// lateral offset (the first key in order among equals), and that offset; -1 when there is none.
struct NormalVisualsMonitor {
    int monitor = -1;
    float offset = 180.0f;
};
NormalVisualsMonitor findNormalVisualsMonitor(std::istream& preferences);

// The layout from the preferences file in X-Plane's system folder, with the monitor's bounds from
// X-Plane. Cached: the file is parsed again only when its path or last write time changes.
const MainMonitorLayout& ReadMonitorLayout();
