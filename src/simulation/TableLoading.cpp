#include "simulation/TableLoading.h"

#include "simulation/NumberConversion.h"

namespace nebulor {

void LoadStateFromTable(const BodyTable& table, SimulationState& state, char decimalSeparator) {
    const auto real = [&](int body, int row) {
        return TextToDouble(table.Cell(body, row), decimalSeparator);
    };
    for (int body = 1; body <= LastBody(state); ++body) {
        state.Positions[0][body].x = real(body, XRow);
        state.Positions[0][body].y = real(body, YRow);
        state.StartVelocities[body].x = real(body, VxRow);
        state.StartVelocities[body].y = real(body, VyRow);
        state.Masses[body] = real(body, MassRow);
        state.Radii[body] = TextToInteger(table.Cell(body, RadiusRow));
    }
}

} // namespace nebulor
