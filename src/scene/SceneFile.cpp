#include "scene/SceneFile.h"

#include "scene/FileReplacement.h"
#include "scene/InputFile.h"
#include "scene/SceneReader.h"
#include "scene/SceneWriter.h"
#include "simulation/TableLoading.h"

namespace nebulor {

void ReadSceneFile(const std::string& path, BodyTable& table, SimulationState& state, char decimalSeparator) {
    {
        InputFile file(path);
        SceneReader reader(file);
        ReadSceneIntoTable(reader, table, state);
    } // the file is closed here, also when reading failed
    LoadStateFromTable(table, state, decimalSeparator);
}

void WriteSceneFile(const std::string& path, const BodyTable& table, int32_t bodyCount) {
    ReplaceFileContents(path, SceneText(table, bodyCount));
}

} // namespace nebulor
