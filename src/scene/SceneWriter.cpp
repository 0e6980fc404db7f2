#include "scene/SceneWriter.h"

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

} // namespace nebulor
