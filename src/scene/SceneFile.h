#pragma once

// Opening and saving a scene file as the file commands do it.

#include "simulation/BodyTable.h"
#include "simulation/SimulationState.h"

#include <cstdint>
#include <string>

namespace nebulor {

// Reads the whole scene file, closes it, and only then puts the count and the cells into BodyCount and
// the table; a file that cannot be read changes nothing. Throws FileError.
void ReadSceneFile(const std::string& path, BodyTable& table, SimulationState& state);

// Writes the table's bodies to path without ever leaving a half-written file in place of an old one.
// Throws FileError.
void WriteSceneFile(const std::string& path, const BodyTable& table, int32_t bodyCount);

} // namespace nebulor
