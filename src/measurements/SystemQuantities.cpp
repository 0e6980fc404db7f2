#include "measurements/SystemQuantities.h"

#include "measurements/QuietFaults.h"

#include <array>

namespace nebulor {

namespace {

constexpr MeasuredReal NotDefined = ExtendedNaN;

// Sums over the bodies in extended precision; velocities in the table's units (times 32, exactly).
struct Sums {
    MeasuredReal Mass = 0;
    MeasuredReal Kinetic = 0;
    MeasuredReal Potential = 0;
    MeasuredReal MomentumX = 0;
    MeasuredReal MomentumY = 0;
    MeasuredReal MomentX = 0; // Σ m x, for the centre of mass
    MeasuredReal MomentY = 0;
};

MeasuredReal PotentialEnergy(const SimulationState& state) {
    const auto& positions = state.Positions[state.CurrentBuffer];
    // A pair in which a body has no mass holds no energy: only bodies with mass are paired, which also
    // spares the ring scene's 276 massless pairs their square roots and divisions.
    std::array<int, MaxBodies> massive;
    int count = 0;
    for (int b = 1; b <= LastBody(state); ++b) {
        if (state.Masses[b] != 0.0) {
            massive[count++] = b;
        }
    }
    MeasuredReal sum = 0;
    for (int k = 0; k < count; ++k) {
        const int i = massive[k];
        const Vector2 at = positions[i];
        MeasuredReal pull = 0; // Σ m_j / r_ij over the bodies after i
        for (int l = k + 1; l < count; ++l) {
            const int j = massive[l];
            const MeasuredReal dx = static_cast<MeasuredReal>(positions[j].x) - at.x;
            const MeasuredReal dy = static_cast<MeasuredReal>(positions[j].y) - at.y;
            const MeasuredReal r2 = dx * dx + dy * dy;
            if (r2 == 0) {
                return NotDefined;
            }
            pull += state.Masses[j] / Sqrt(r2);
        }
        sum += state.Masses[i] * pull;
    }
    // Without a pair, 0 and not -0, which a table would show as such.
    return sum == 0 ? 0 : -TableGravitationalConstant * sum;
}

Sums Sum(const SimulationState& state) {
    Sums sums;
    const auto& positions = state.Positions[state.CurrentBuffer];
    for (int b = 1; b <= LastBody(state); ++b) {
        // A massless body adds 0 to every sum: the ring scene's 24 cost nothing.
        if (state.Masses[b] == 0.0) {
            continue;
        }
        const MeasuredReal m = state.Masses[b];
        const MeasuredReal vx = static_cast<MeasuredReal>(state.Velocities[b].x) * VelocityDivisor;
        const MeasuredReal vy = static_cast<MeasuredReal>(state.Velocities[b].y) * VelocityDivisor;
        sums.Mass += m;
        sums.Kinetic += m * (vx * vx + vy * vy);
        sums.MomentumX += m * vx;
        sums.MomentumY += m * vy;
        sums.MomentX += m * positions[b].x;
        sums.MomentY += m * positions[b].y;
    }
    sums.Kinetic /= 2;
    sums.Potential = PotentialEnergy(state);
    return sums;
}

} // namespace

MeasuredReal TotalEnergy(const SimulationState& state) {
    const QuietFaults quiet;
    const Sums sums = Sum(state);
    return sums.Kinetic + sums.Potential;
}

SystemQuantities MeasureSystem(const SimulationState& state, int64_t step, MeasuredReal startTotal) {
    const QuietFaults quiet;
    SystemQuantities q;
    q.Step = step;
    q.Time = static_cast<double>(step) / VelocityDivisor;
    const Sums sums = Sum(state);
    const MeasuredReal total = sums.Kinetic + sums.Potential;
    q.Kinetic = Stored(sums.Kinetic);
    q.Potential = Stored(sums.Potential);
    q.Total = Stored(total);
    if (startTotal != 0) {
        q.RelativeChange = Stored((total - startTotal) / Abs(startTotal));
    }
    q.MomentumX = Stored(sums.MomentumX);
    q.MomentumY = Stored(sums.MomentumY);
    if (sums.Mass == 0 || !IsFinite(sums.Mass)) {
        return q;
    }
    const MeasuredReal cx = sums.MomentX / sums.Mass;
    const MeasuredReal cy = sums.MomentY / sums.Mass;
    const MeasuredReal cvx = sums.MomentumX / sums.Mass;
    const MeasuredReal cvy = sums.MomentumY / sums.Mass;
    q.CenterX = Stored(cx);
    q.CenterY = Stored(cy);
    q.CenterVx = Stored(cvx);
    q.CenterVy = Stored(cvy);
    // About the centre itself, from positions and velocities relative to it: Σ m r × v less M R × V
    // would leave the small difference of two large sums far from the origin.
    const auto& positions = state.Positions[state.CurrentBuffer];
    MeasuredReal angular = 0;
    for (int b = 1; b <= LastBody(state); ++b) {
        if (state.Masses[b] == 0.0) {
            continue;
        }
        const MeasuredReal x = positions[b].x - cx;
        const MeasuredReal y = positions[b].y - cy;
        const MeasuredReal vx = static_cast<MeasuredReal>(state.Velocities[b].x) * VelocityDivisor - cvx;
        const MeasuredReal vy = static_cast<MeasuredReal>(state.Velocities[b].y) * VelocityDivisor - cvy;
        angular += state.Masses[b] * (x * vy - y * vx);
    }
    q.AngularMomentum = Stored(angular);
    return q;
}

} // namespace nebulor
