#pragma once

// Opening and saving a scene file as the file commands do it.

#include "files/FileProgress.h"
#include "scene/SceneContents.h"
#include "simulation/BodyTable.h"
#include "simulation/SimulationState.h"

#include <cstdint>
#include <string>

namespace nebulor {

// Reads the whole scene file and closes it, changing nothing else; progress is told of every read and
// may stop it (Cancelled). Throws FileError or Cancelled.
SceneContents ReadSceneFile(const std::string& path, FileProgress& progress);

// The above, and only then the count and the cells into BodyCount and the table; a file that cannot be
// read changes nothing. Throws FileError.
void ReadSceneFile(const std::string& path, BodyTable& table, SimulationState& state);

// Writes the table's bodies to path without ever leaving a half-written file in place of an old one
// (ReplaceFileContents), and without holding the file's bytes in memory. Throws FileError or Cancelled.
void WriteSceneFile(const std::string& path, const BodyTable& table, int32_t bodyCount,
                    FileProgress& progress);
void WriteSceneFile(const std::string& path, const BodyTable& table, int32_t bodyCount);

} // namespace nebulor
