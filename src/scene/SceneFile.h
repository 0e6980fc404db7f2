#pragma once

// Opening and saving a scene file as the file commands do it.

#include "simulation/BodyTable.h"
#include "simulation/SimulationState.h"

#include <cstdint>
#include <string>

namespace nebulor {

// Reads the count and the cells into the table and BodyCount, closes the file, then converts the table
// into the start configuration. Throws FileError for the file and ConversionError or ArithmeticError
// for a cell; what was done before the failure stays.
void ReadSceneFile(const std::string& path, BodyTable& table, SimulationState& state, char decimalSeparator);

// Writes the table's bodies to path without ever leaving a half-written file in place of an old one.
// Throws FileError.
void WriteSceneFile(const std::string& path, const BodyTable& table, int32_t bodyCount);

} // namespace nebulor
