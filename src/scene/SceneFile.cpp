#include "scene/SceneFile.h"

#include "scene/FileReplacement.h"
#include "scene/InputFile.h"
#include "scene/SceneReader.h"
#include "scene/SceneWriter.h"

#include <utility>

namespace nebulor {

void ReadSceneFile(const std::string& path, BodyTable& table, SimulationState& state) {
    SceneContents scene;
    {
        InputFile file(path);
        SceneReader reader(file);
        scene = ReadScene(reader);
    } // closed before anything changes, also when reading failed
    PutSceneIntoTable(std::move(scene), table, state);
}

void WriteSceneFile(const std::string& path, const BodyTable& table, int32_t bodyCount) {
    ReplaceFileContents(path, SceneText(table, bodyCount));
}

} // namespace nebulor
