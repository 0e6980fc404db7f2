#pragma once

// Writing a scene file: the count, then the seven cells of every body, each line ended by CR LF.

#include "simulation/BodyTable.h"

#include <cstdint>
#include <string>

namespace nebulor {

// The file's bytes: bodyCount in decimal, then rows 1..7 of columns 1..bodyCount as the table holds
// them. A count of 0 or less gives the count line alone.
std::string SceneText(const BodyTable& table, int32_t bodyCount);

} // namespace nebulor
