#pragma once

// Scene files as tests write them: the count line, then one line per cell, each ended by CR LF.

#include <initializer_list>
#include <string>
#include <vector>

namespace nebulor {

inline std::string SceneBytes(const std::string& count, const std::vector<std::string>& cells) {
    std::string bytes = count + "\r\n";
    for (const std::string& cell : cells) {
        bytes += cell + "\r\n";
    }
    return bytes;
}

// The table right after start-up, as Save writes it: 59 bytes.
inline std::string DefaultSceneBytes() {
    return SceneBytes("2",
                      {"Sonce", "0", "0", "0", "0", "2000", "7", "Komet", "150", "0", "0", "15", "1", "2"});
}

// count bodies whose cells are the numbers 0, 1, 2, ... in file order.
inline std::string NumberedSceneBytes(int count) {
    std::vector<std::string> cells;
    for (int cell = 0; cell < count * 7; ++cell) {
        cells.push_back(std::to_string(cell));
    }
    return SceneBytes(std::to_string(count), cells);
}

} // namespace nebulor
