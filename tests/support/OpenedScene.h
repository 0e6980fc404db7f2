#pragma once

// A scene file opened as Open does and prepared as Start does: the state the first step begins from.

#include "scene/SceneFile.h"
#include "simulation/BodyTable.h"
#include "simulation/SimulationState.h"
#include "simulation/TableLoading.h"

#include <string>

namespace nebulor {

inline SimulationState OpenedScene(const std::string& path, char decimalSeparator = '.') {
    BodyTable table;
    SimulationState state;
    InitialiseBodyTable(table, state);
    ReadSceneFile(path, table, state);
    LoadStateFromTable(table, state, decimalSeparator);
    PrepareRun(state);
    return state;
}

} // namespace nebulor
