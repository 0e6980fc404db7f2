#include "scene/SceneFile.h"

#include "scene/FileReplacement.h"
#include "scene/InputFile.h"
#include "scene/SceneWriter.h"

namespace nebulor {

SceneContents ReadSceneFile(const std::string& path) {
    InputFile file(path);
    SceneReader reader(file);
    return ReadScene(reader);
}

void WriteSceneFile(const std::string& path, const BodyTable& table, int32_t bodyCount) {
    ReplaceFileContents(path, SceneText(table, bodyCount));
}

} // namespace nebulor
