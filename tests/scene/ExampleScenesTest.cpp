// The scenes that ship with the program open without error and behave as their names promise.

#include "../support/TemporaryDirectory.h"
#include "scene/FileAccess.h"
#include "scene/SceneReader.h"
#include "scene/SceneWriter.h"
#include "simulation/TableLoading.h"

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
    {"trk.nbl", true},
};

std::string ScenePath(const std::string& file) {
    return (fs::path(NEBULOR_SCENES_DIR) / file).string();
}

// The integration rule of SimulationStep without the drawing: pairs closer than 5 pull not at all and
// halt the run; every velocity takes its acceleration, then every position the new velocity. Sums,
// squares and quotients are worked out in extended precision and stored as doubles.
bool StepHalts(SimulationState& state) {
    constexpr long double ForceConstant = 0.06515625L;
    constexpr double CloseApproachDistance = 5.0;
    const auto& current = state.Positions[state.CurrentBuffer];
    state.Accelerations.fill({});
    bool halted = false;
    for (int i = 1; i <= state.BodyCount; ++i) {
        for (int j = i + 1; j <= state.BodyCount; ++j) {
            const long double dx = static_cast<long double>(current[j].x) - current[i].x;
            const long double dy = static_cast<long double>(current[j].y) - current[i].y;
            const double distance = static_cast<double>(std::sqrt(dx * dx + dy * dy));
            if (!(distance >= CloseApproachDistance)) {
                halted = true;
                continue;
            }
            const double k = static_cast<double>(ForceConstant /
                                                 (static_cast<long double>(distance) * distance * distance));
            const double fx = static_cast<double>(dx * k);
            const double fy = static_cast<double>(dy * k);
            Vector2& ai = state.Accelerations[i];
            Vector2& aj = state.Accelerations[j];
            ai.x = static_cast<double>(ai.x + static_cast<long double>(fx) * state.Masses[j]);
            ai.y = static_cast<double>(ai.y + static_cast<long double>(fy) * state.Masses[j]);
            aj.x = static_cast<double>(aj.x - static_cast<long double>(fx) * state.Masses[i]);
            aj.y = static_cast<double>(aj.y - static_cast<long double>(fy) * state.Masses[i]);
        }
    }
    const int next = state.NextBuffer;
    for (int b = 1; b <= state.BodyCount; ++b) {
        Vector2& v = state.Velocities[b];
        v.x = static_cast<double>(static_cast<long double>(v.x) + state.Accelerations[b].x);
        v.y = static_cast<double>(static_cast<long double>(v.y) + state.Accelerations[b].y);
        state.Positions[next][b].x = static_cast<double>(static_cast<long double>(current[b].x) + v.x);
        state.Positions[next][b].y = static_cast<double>(static_cast<long double>(current[b].y) + v.y);
    }
    state.CurrentBuffer = next;
    state.NextBuffer = 3 - next;
    return halted;
}

SimulationState OpenScene(const std::string& path, char decimalSeparator) {
    BodyTable table;
    SimulationState state;
    InputFile file(path);
    SceneReader reader(file);
    ReadSceneIntoTable(reader, table, state);
    LoadStateFromTable(table, state, decimalSeparator);
    return state;
}

TEST(ExampleScenesTest, EveryShippedSceneIsChecked) {
    std::set<std::string> shipped;
    for (const auto& entry : fs::directory_iterator(NEBULOR_SCENES_DIR)) {
        shipped.insert(entry.path().filename().string());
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
    constexpr int Steps = 10'000;
    constexpr double HalfWidth = 350.0; // the window's 700 x 400 surface, origin at its centre
    constexpr double HalfHeight = 200.0;
    int stepsRun = 0;
    bool halted = false;
    long onScreen = 0;
    while (stepsRun < Steps && !halted) {
        halted = StepHalts(state);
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
