#pragma once

#include "simulation/BodyTable.h"
#include "simulation/SimulationState.h"

namespace nebulor {

// Converts rows 2..7 of columns 1..BodyCount into buffer 0, StartVelocities, Masses and Radii, each
// value stored as soon as it converts. The first bad cell throws; what came before it stays.
void LoadStateFromTable(const BodyTable& table, SimulationState& state, char decimalSeparator);

} // namespace nebulor
