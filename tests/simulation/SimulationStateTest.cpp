/*
 * Checks PrepareRun on a SimulationState. It resets CurrentBuffer and NextBuffer to 0 and 1 and
 * leaves Running false. For each of the first BodyCount bodies it fills Velocities from
 * StartVelocities, so a default start velocity of 15 becomes 15/32.
 */
#include "simulation/SimulationState.h"

#include <gtest/gtest.h>

namespace nebulor {
namespace {

TEST(SimulationStateTest, PrepareRunSetsIndicesAndScalesVelocities) {
    SimulationState state;
    SetDefaultState(state);
    state.CurrentBuffer = 2;
    state.NextBuffer = 1;
    PrepareRun(state);
    EXPECT_EQ(state.CurrentBuffer, 0);
    EXPECT_EQ(state.NextBuffer, 1);
    EXPECT_EQ(state.Velocities[1].x, 0.0);
    EXPECT_EQ(state.Velocities[1].y, 0.0);
    EXPECT_EQ(state.Velocities[2].x, 0.0);
    EXPECT_EQ(state.Velocities[2].y, 15.0 / 32.0);
    EXPECT_EQ(state.Positions[0][2].x, 150.0);
    EXPECT_FALSE(state.Running);
}

TEST(SimulationStateTest, PrepareRunWithoutBodiesSetsOnlyIndices) {
    // Zero and a negative count both mean no bodies, so Velocities[1] keeps its 9.
    for (const int count : {0, -3}) {
        SCOPED_TRACE(count);
        SimulationState state;
        state.BodyCount = count;
        state.StartVelocities[1] = {64.0, 32.0};
        state.Velocities[1] = {9.0, 9.0};
        PrepareRun(state);
        EXPECT_EQ(state.CurrentBuffer, 0);
        EXPECT_EQ(state.NextBuffer, 1);
        EXPECT_EQ(state.Velocities[1].x, 9.0);
    }
}

TEST(SimulationStateTest, LoweringBodyCountLeavesHigherEntries) {
    SimulationState state;
    SetDefaultState(state);
    state.BodyCount = 1;
    PrepareRun(state);
    // Entry 2 lies past BodyCount 1, so its start velocity of 15 is not scaled into it.
    EXPECT_EQ(state.Velocities[2].y, 0.0);
    EXPECT_EQ(state.Masses[2], 1.0);
    EXPECT_EQ(state.StartVelocities[2].y, 15.0);
}

} // namespace
} // namespace nebulor
