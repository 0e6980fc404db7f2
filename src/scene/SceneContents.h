#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nebulor {

// What a scene file holds for the table: its body count, and the texts of rows 1..7 of body 1, then of
// body 2 and so on, as far as the file has lines for them.
struct SceneContents {
    int32_t BodyCount = 0;
    std::vector<std::string> Cells;
};

} // namespace nebulor
