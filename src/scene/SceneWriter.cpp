#include "scene/SceneWriter.h"

#include "scene/FileAccess.h"

namespace nebulor {

std::string SceneText(const BodyTable& table, int32_t bodyCount) {
    constexpr const char* LineEnd = "\r\n";
    std::string text = std::to_string(bodyCount) + LineEnd;
    for (int body = 1; body <= bodyCount; ++body) {
        for (int row = NameRow; row <= RadiusRow; ++row) {
            text += table.Cell(body, row);
            text += LineEnd;
        }
    }
    return text;
}

void WriteSceneFile(const std::string& path, const BodyTable& table, int32_t bodyCount) {
    ReplaceFileContents(path, SceneText(table, bodyCount));
}

} // namespace nebulor
