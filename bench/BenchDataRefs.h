#pragma once
#include "XPLMDataAccess.h"
#include "xpsim/Simulator.h"
#include "xpsim/SimulatorFiles.h"

// What the benchmarks' configurations use in the simulated X-Plane.

// The large keypad configuration's array dataref.
inline void defineLargeKeypadDataRefs() {
    xpsim::DataRefDefinition floats;
    floats.name = "test/floats";
    floats.types = xplmType_FloatArray;
    floats.size = 8;
    floats.writable = true;
    xpsim::sim().datarefs.defineSimulators(floats);
}

// The full Stream Deck configuration's numeric datarefs.
inline void defineFullStreamDeckDataRefs() {
    for (const char* name : {"test/int", "test/float"}) {
        xpsim::DataRefDefinition definition;
        definition.name = name;
        definition.types = xplmType_Float | xplmType_Int;
        definition.writable = true;
        xpsim::sim().datarefs.defineSimulators(definition);
    }
}

// The command both configurations' keys run.
inline void createBenchCommand() {
    xpsim::sim().commands.create("test/command", "A command of the benchmark", 0);
}
