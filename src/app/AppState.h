#pragma once

#include "display/BodyDrawing.h"
#include "display/Surface.h"
#include "simulation/BodyTable.h"
#include "simulation/SimulationState.h"

#include <string>

namespace nebulor {

// Everything the program keeps for its whole run, owned in one place and handed down by reference.
struct AppState {
    AppState() = default;
    // The drawing refers to the state and the surface beside it, so a copy would draw the original's.
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    SimulationState Simulation;
    BodyTable Table;
    Surface Display; // the picture the window's drawing surface shows
    BodyDrawing Drawing{Simulation, Display};
    std::string SceneFileName; // full path, in the file system's bytes; empty until a file is named
    char DecimalSeparator = '.';
};

} // namespace nebulor
