#pragma once

#include "display/Surface.h"
#include "simulation/BodyTable.h"
#include "simulation/SimulationState.h"

#include <string>

namespace nebulor {

// Everything the program keeps for its whole run, owned in one place and handed down by reference.
struct AppState {
    SimulationState Simulation;
    BodyTable Table;
    Surface Display; // the picture shown by Slika
    std::string SceneFileName; // full path, UTF-8; empty until a file dialog returns a name
    char DecimalSeparator = '.';
};

} // namespace nebulor
