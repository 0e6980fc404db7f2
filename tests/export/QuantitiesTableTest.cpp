#include "export/QuantitiesTable.h"

#include "support/PreparedState.h"

#include <gtest/gtest.h>

#include <string>

namespace nebulor {
namespace {

class StringSink : public ByteSink {
public:
    void Write(std::string_view bytes) override { text += bytes; }
    std::string text;
};

// One body of mass 2 at (3, -4), moving (0.5, 1.5) per 32 steps: kinetic energy 2.5, momentum (1, 3), the
// centre of mass on the body. Then, at step 7, moving (1, 1.5): energy 3.25, 0.3 more than at Start.
TEST(QuantitiesTableTest, RowsOfTheStartAndOfAStep) {
    struct Case {
        char separator;
        const char* text;
    };
    const Case cases[] = {
        {'.', "step,time,kinetic,potential,total,relative_change,px,py,angular_momentum,xcm,ycm,vxcm,vycm\r\n"
              "0,0,2.5,0,2.5,0,1,3,0,3,-4,0.5,1.5\r\n"
              "7,0.21875,3.25,0,3.25,0.3,2,3,0,3,-4,1,1.5\r\n"},
        // Numbers in quotes, as in the trajectory's table, so that an import splitting at commas too keeps
        // them.
        {',',
         "step;time;kinetic;potential;total;relative_change;px;py;angular_momentum;xcm;ycm;vxcm;vycm\r\n"
         "0;\"0\";\"2,5\";\"0\";\"2,5\";\"0\";\"1\";\"3\";\"0\";\"3\";\"-4\";\"0,5\";\"1,5\"\r\n"
         "7;\"0,21875\";\"3,25\";\"0\";\"3,25\";\"0,3\";\"2\";\"3\";\"0\";\"3\";\"-4\";\"1\";\"1,5\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.separator);
        SimulationState state = PreparedState({{3, -4, 0.5, 1.5, 2}});
        const Measurements measurements(state);
        StringSink sink;
        QuantitiesTable table(sink, measurements, c.separator);
        table.WriteHeader();
        table.WriteStartRows(state);
        state.Velocities[1].x = 1.0 / 32;
        table.WriteRows(7, state);
        EXPECT_EQ(sink.text, c.text);
    }
}

// No mass anywhere: no centre of mass, nor an angular momentum about it, nor a total other than 0 to measure
// a change by. Those fields are empty; the energies are 0, not -0.
TEST(QuantitiesTableTest, WhatIsNotDefinedIsAnEmptyField) {
    const SimulationState state = PreparedState({{0, 0, -1, 0, 0}, {10, 0, 0, -1, 0}});
    const Measurements measurements(state);
    StringSink sink;
    QuantitiesTable(sink, measurements, ',').WriteRows(32, state);
    EXPECT_EQ(sink.text, "32;\"1\";\"0\";\"0\";\"0\";;\"0\";\"0\";;;;;\r\n");
}

} // namespace
} // namespace nebulor
