/*
 * Tests that loading a body table into a simulation state converts, body by body and in the order
 * x, y, vx, vy, mass, radius, the six text cells of bodies 1 to BodyCount, and stops at the first
 * cell that fails. It writes only start positions, start velocities, masses and radii. Each test
 * marks a state with Earlier through EarlierState, fills cells with WriteBody, calls
 * LoadStateFromTable with a decimal separator, then checks every field with ExpectBody, so a field
 * loading skipped still reads Earlier. Errors are caught through Thrown and ThrownMessage, which
 * give back the failing cell and the message.
 */
#include "simulation/TableLoading.h"

#include "simulation/ArithmeticError.h"
#include "simulation/NumberConversion.h"

#include "support/ExpectError.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace nebulor {
namespace {

// Marker values that no test writes into a table, so a field holding them was not written by
// loading.
constexpr double Earlier = -99.0;
constexpr int32_t EarlierRadius = -99;

// A state in which every field that loading may write holds Earlier, so untouched fields show.
SimulationState EarlierState(int bodyCount) {
    SimulationState state;
    state.BodyCount = bodyCount;
    // Every body up to MaxBodies is marked, not just the first bodyCount, so a body past the count
    // can show it was skipped.
    for (int body = 1; body <= MaxBodies; ++body) {
        // Only buffer 0 of Positions is marked, since start positions are loaded there; buffer 1
        // is checked separately in the first test.
        state.Positions[0][body] = {Earlier, Earlier};
        state.StartVelocities[body] = {Earlier, Earlier};
        state.Masses[body] = Earlier;
        state.Radii[body] = EarlierRadius;
    }
    return state;
}

struct BodyTexts {
    std::string x, y, vx, vy, m, r;
};

void WriteBody(BodyTable& table, int body, const BodyTexts& texts) {
    table.SetCell(body, XRow, texts.x);
    table.SetCell(body, YRow, texts.y);
    table.SetCell(body, VxRow, texts.vx);
    table.SetCell(body, VyRow, texts.vy);
    table.SetCell(body, MassRow, texts.m);
    table.SetCell(body, RadiusRow, texts.r);
}

struct BodyValues {
    double x, y, vx, vy, m;
    int32_t r;
};

// Expected values for a body that loading never reached or never wrote.
const BodyValues Unchanged = {Earlier, Earlier, Earlier, Earlier, Earlier, EarlierRadius};

// Exact EXPECT_EQ on doubles, so every conversion the tests expect must give the exact value; the
// trace names the body on failure.
void ExpectBody(const SimulationState& state, int body, const BodyValues& expected) {
    SCOPED_TRACE(testing::Message() << "body " << body);
    EXPECT_EQ(state.Positions[0][body].x, expected.x);
    EXPECT_EQ(state.Positions[0][body].y, expected.y);
    EXPECT_EQ(state.StartVelocities[body].x, expected.vx);
    EXPECT_EQ(state.StartVelocities[body].y, expected.vy);
    EXPECT_EQ(state.Masses[body], expected.m);
    EXPECT_EQ(state.Radii[body], expected.r);
}

TEST(TableLoadingTest, ConvertsEveryBodyAndWritesNothingElse) {
    BodyTable table;
    WriteBody(table, 1, {"1", "-2", "3.5", "0", "2000", "7"});
    // Spaces around " 150 " are accepted for a float, "1e2" gives 100, "-.5" gives -0.5, and
    // radius "$A" gives 10, as checked below.
    WriteBody(table, 2, {" 150 ", "1e2", "-.5", "15", "1", "$A"});
    WriteBody(table, 3, {"9", "9", "9", "9", "9", "9"}); // beyond BodyCount
    // The name row is never converted, so a non-numeric name does not make loading fail.
    table.SetCell(1, NameRow, "not a number");
    SimulationState state = EarlierState(2);
    // Buffer 1, velocities and buffer indices get values of their own so the test can show loading
    // leaves them alone.
    state.Positions[1][1] = {5.0, 5.0};
    state.Velocities[1] = {6.0, 6.0};
    state.CurrentBuffer = 2;
    state.NextBuffer = 1;

    LoadStateFromTable(table, state, '.');

    ExpectBody(state, 1, {1.0, -2.0, 3.5, 0.0, 2000.0, 7});
    ExpectBody(state, 2, {150.0, 100.0, -0.5, 15.0, 1.0, 10});
    ExpectBody(state, 3, Unchanged);
    EXPECT_EQ(state.BodyCount, 2);
    EXPECT_EQ(state.Positions[1][1].x, 5.0);
    EXPECT_EQ(state.Velocities[1].x, 6.0);
    EXPECT_EQ(state.CurrentBuffer, 2);
    EXPECT_EQ(state.NextBuffer, 1);
}

TEST(TableLoadingTest, UsesTheGivenSeparator) {
    BodyTable table;
    // With ',' as the separator ",5" is 0.5 and "1,5E3" is 1500.
    WriteBody(table, 1, {"1,5", "-0,25", ",5", "2e1", "1,5E3", "3"});
    SimulationState state = EarlierState(1);
    LoadStateFromTable(table, state, ',');
    ExpectBody(state, 1, {1.5, -0.25, 0.5, 20.0, 1500.0, 3});

    WriteBody(table, 1, {"2", "1.5", "0", "0", "1", "1"});
    // Under ',' the point in "1.5" fails at Y of body 1 after X already took 2.0, so Y keeps -0.25
    // from the previous load.
    EXPECT_THROW(LoadStateFromTable(table, state, ','), ConversionError);
    EXPECT_EQ(state.Positions[0][1].x, 2.0);
    EXPECT_EQ(state.Positions[0][1].y, -0.25);
}

TEST(TableLoadingTest, StopsAtTheFirstBadCellKeepingWhatCameBefore) {
    BodyTable table;
    WriteBody(table, 1, {"1", "2", "3", "4", "5", "6"});
    WriteBody(table, 2, {"10", "20", "30", " abc", "50", "60"});
    WriteBody(table, 3, {"100", "200", "300", "400", "500", "600"});
    SimulationState state = EarlierState(3);
    // The error tells its cell besides its message, so that a report can name the body and the row.
    const auto error = Thrown<CellError<ConversionError>>([&] { LoadStateFromTable(table, state, '.'); });
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), "' abc' is not a valid floating point value");
    // Column is the body number; x, y and vx of body 2 were written before vy failed, and body 3
    // is never reached.
    EXPECT_EQ(error->Column, 2);
    EXPECT_EQ(error->Row, VyRow);
    ExpectBody(state, 1, {1, 2, 3, 4, 5, 6});
    ExpectBody(state, 2, {10, 20, 30, Earlier, Earlier, EarlierRadius});
    ExpectBody(state, 3, Unchanged);
}

TEST(TableLoadingTest, EachFailingFieldKeepsItsEarlierValue) {
    // Each case breaks one cell of body 1: fields before it hold converted values, it and all
    // after it keep Earlier.
    const struct {
        int row;
        const char* text;
        const char* message;
        BodyValues expected;
    } cases[] = {
        {XRow, "", "'' is not a valid floating point value", Unchanged},
        {MassRow, "1E500", "Floating point overflow", {1, 2, 3, 4, Earlier, EarlierRadius}},
        {YRow, "-1E309", "Floating point overflow", {1, Earlier, Earlier, Earlier, Earlier, EarlierRadius}},
        {VxRow,
         "1E5000",
         "'1E5000' is not a valid floating point value",
         {1, 2, Earlier, Earlier, Earlier, EarlierRadius}},
        {RadiusRow, "7 ", "'7 ' is not a valid integer value", {1, 2, 3, 4, 5, EarlierRadius}},
        {RadiusRow,
         "2147483648",
         "'2147483648' is not a valid integer value",
         {1, 2, 3, 4, 5, EarlierRadius}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        BodyTable table;
        WriteBody(table, 1, {"1", "2", "3", "4", "5", "6"});
        table.SetCell(1, c.row, c.text);
        SimulationState state = EarlierState(1);
        // An error of the other kind is not caught and fails the test.
        const auto load = [&] { LoadStateFromTable(table, state, '.'); };
        // "1E500" and "-1E309" end as an ArithmeticError, while "1E5000", an empty text and bad
        // radii end as a ConversionError, so the expected kind is picked from the message.
        const bool overflow = std::string(c.message) == "Floating point overflow";
        std::optional<TableCell> cell;
        // Thrown gives the cell of an error of that type; ThrownMessage below runs the load again
        // on the same table and state.
        if (overflow) {
            cell = Thrown<CellError<ArithmeticError>>(load);
        } else {
            cell = Thrown<CellError<ConversionError>>(load);
        }
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->Column, 1);
        EXPECT_EQ(cell->Row, c.row);
        EXPECT_EQ(overflow ? ThrownMessage<ArithmeticError>(load) : ThrownMessage<ConversionError>(load),
                  c.message);
        ExpectBody(state, 1, c.expected);
        EXPECT_EQ(table.Cell(1, c.row), c.text); // the table is never changed
    }
}

TEST(TableLoadingTest, ANeverWrittenBodyFailsAtItsX) {
    BodyTable table;
    WriteBody(table, 1, {"1", "2", "3", "4", "5", "6"});
    SimulationState state = EarlierState(2);
    // Body 2's cells were never set, so its empty X is the first bad cell, after body 1 loaded
    // fully.
    EXPECT_EQ(ThrownMessage<ConversionError>([&] { LoadStateFromTable(table, state, '.'); }),
              "'' is not a valid floating point value");
    ExpectBody(state, 1, {1, 2, 3, 4, 5, 6});
    ExpectBody(state, 2, Unchanged);
}

TEST(TableLoadingTest, NoBodiesChangeNothing) {
    // A count of zero or below, down to the int32 minimum, loads no body, throws nothing and keeps
    // the count.
    for (const int count : {0, -1, -2147483647 - 1}) {
        SCOPED_TRACE(count);
        BodyTable table;
        WriteBody(table, 1, {"1", "2", "3", "4", "5", "6"});
        SimulationState state = EarlierState(count);
        LoadStateFromTable(table, state, '.');
        ExpectBody(state, 1, Unchanged);
        EXPECT_EQ(state.BodyCount, count);
    }
}

TEST(TableLoadingTest, InitialisedTableAgreesWithTheDefaultState) {
    SimulationState defaults;
    SetDefaultState(defaults);
    BodyTable table;
    SimulationState loaded = EarlierState(0);
    InitialiseBodyTable(table, loaded);
    // Initialising sets the count and converts nothing.
    EXPECT_EQ(loaded.BodyCount, 2);
    ExpectBody(loaded, 1, Unchanged);
    ExpectBody(loaded, 2, Unchanged);
    // Loading the initialised table must give the same numbers SetDefaultState sets for bodies 1
    // and 2.
    LoadStateFromTable(table, loaded, '.');
    for (int body = 1; body <= 2; ++body) {
        ExpectBody(loaded, body,
                   {defaults.Positions[0][body].x, defaults.Positions[0][body].y,
                    defaults.StartVelocities[body].x, defaults.StartVelocities[body].y, defaults.Masses[body],
                    defaults.Radii[body]});
    }
}

} // namespace
} // namespace nebulor
