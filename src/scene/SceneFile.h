#pragma once

// Opening and saving a scene file as the file commands do it.

#include "scene/SceneReader.h"
#include "simulation/BodyTable.h"

#include <cstdint>
#include <string>

namespace nebulor {

// The whole scene file, read before anything else changes; the file is closed on every path. Throws
// FileError.
SceneContents ReadSceneFile(const std::string& path);

// Writes the table's bodies to path without ever leaving a half-written file in place of an old one.
// Throws FileError.
void WriteSceneFile(const std::string& path, const BodyTable& table, int32_t bodyCount);

} // namespace nebulor
