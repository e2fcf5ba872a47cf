#pragma once
#include "xpsim/Host.h"

// The one simulated X-Plane of the bench_editor_frame program: its editors' cases share it, since a
// process may hold only one. Made by the first case that runs, gone at exit after the editors.
inline xpsim::Host& editorBenchHost() {
    static xpsim::Host host;
    return host;
}
