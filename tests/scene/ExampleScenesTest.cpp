// The scenes that ship with the program open without error and behave as their names promise.

#include "display/BodyDrawing.h"
#include "scene/SceneFile.h"
#include "scene/SceneWriter.h"
#include "simulation/IntegrationStep.h"
#include "simulation/TableLoading.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace nebulor {
namespace {

namespace fs = std::filesystem;

struct ExampleScene {
    const char* file;
    bool haltsByDesign; // a close encounter that ends the run
};

const ExampleScene ExampleScenes[] = {
    {"default.nbl", false}, {"soncni-sistem.nbl", false}, {"dvojna-zvezda.nbl", false}, {"osmica.nbl", false},
    {"trk.nbl", true},      {"obroci.nbl", false},
};

std::string ScenePath(const std::string& file) {
    return (fs::path(NEBULOR_SCENES_DIR) / file).string();
}

SimulationState OpenScene(const std::string& path, char decimalSeparator) {
    BodyTable table;
    SimulationState state;
    ReadSceneFile(path, table, state);
    LoadStateFromTable(table, state, decimalSeparator);
    return state;
}

TEST(ExampleScenesTest, EveryShippedSceneIsChecked) {
    std::set<std::string> shipped;
    for (const auto& entry : fs::directory_iterator(NEBULOR_SCENES_DIR)) {
        if (entry.path().extension() == ".nbl") {
            shipped.insert(entry.path().filename().string());
        }
    }
    std::set<std::string> checked;
    for (const ExampleScene& scene : ExampleScenes) {
        checked.insert(scene.file);
    }
    EXPECT_EQ(shipped, checked);
}

TEST(ExampleScenesTest, DefaultSceneIsTheTableAfterStartUp) {
    BodyTable table;
    SimulationState state;
    InitialiseBodyTable(table, state);
    const std::string bytes = ReadBytes(ScenePath("default.nbl"));
    EXPECT_EQ(bytes.size(), 59u);
    EXPECT_EQ(bytes, SceneText(table, state.BodyCount));
}

class ExampleSceneRun : public testing::TestWithParam<ExampleScene> {};

TEST_P(ExampleSceneRun, OpensAndRuns) {
    const std::string path = ScenePath(GetParam().file);
    // Whole numbers only, so the scene opens whatever the user's decimal separator.
    ASSERT_NO_THROW(OpenScene(path, ','));
    SimulationState state = OpenScene(path, '.');
    ASSERT_GE(state.BodyCount, 2);
    for (int body = 1; body <= state.BodyCount; ++body) {
        EXPECT_GT(state.Radii[body], 0) << "body " << body;
    }

    PrepareRun(state);
    Surface surface; // empty: the steps draw nothing
    BodyDrawing drawing(state, surface);
    bool halted = false;
    constexpr int Steps = 10'000;
    constexpr double HalfWidth = 350.0; // the window's 700 x 400 surface, origin at its centre
    constexpr double HalfHeight = 200.0;
    int stepsRun = 0;
    long onScreen = 0;
    while (stepsRun < Steps && !halted) {
        halted = SimulationStep(state, drawing).EndsRun();
        ++stepsRun;
        for (int body = 1; body <= state.BodyCount; ++body) {
            const Vector2 p = state.Positions[state.CurrentBuffer][body];
            onScreen += std::fabs(p.x) <= HalfWidth && std::fabs(p.y) <= HalfHeight;
        }
    }
    EXPECT_EQ(halted, GetParam().haltsByDesign) << "after " << stepsRun << " steps";
    if (halted) {
        // At the starting speed, 5 steps a tick and 50 ticks a second, the encounter comes after more
        // than a second of motion.
        EXPECT_GT(stepsRun, 250);
    }
    EXPECT_GE(static_cast<double>(onScreen) / (static_cast<double>(stepsRun) * state.BodyCount), 0.95);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ExampleSceneRun, testing::ValuesIn(ExampleScenes),
                         [](const testing::TestParamInfo<ExampleScene>& info) {
                             std::string name = fs::path(info.param.file).stem().string();
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace nebulor
