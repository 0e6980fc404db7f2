#pragma once

// Writing a scene file: the count, then the seven cells of every body, each line ended by CR LF.

#include "files/ByteSink.h"
#include "simulation/BodyTable.h"

#include <cstdint>
#include <string>

namespace nebulor {

// The file's bytes to sink: bodyCount in decimal, then rows 1..7 of columns 1..bodyCount as the table
// holds them, each cell handed over as it stands. A count of 0 or less gives the count line alone.
void WriteScene(const BodyTable& table, int32_t bodyCount, ByteSink& sink);

// How many bytes WriteScene gives.
std::uint64_t SceneSize(const BodyTable& table, int32_t bodyCount);

// WriteScene's bytes in one string.
std::string SceneText(const BodyTable& table, int32_t bodyCount);

} // namespace nebulor
