#include "measurements/OrbitElements.h"

namespace nebulor {

std::optional<OrbitElements> OsculatingOrbit(MeasuredReal x, MeasuredReal y, MeasuredReal vx, MeasuredReal vy,
                                             MeasuredReal gravitationalParameter) {
    const MeasuredReal mu = gravitationalParameter;
    const MeasuredReal r = Sqrt(x * x + y * y);
    // Quiet comparisons: a value that is not a number is no orbit.
    if (!IsGreater(mu, 0) || !IsGreater(r, 0)) {
        return std::nullopt;
    }
    const MeasuredReal v2 = vx * vx + vy * vy;
    const MeasuredReal energy = v2 / 2 - mu / r; // per unit of reduced mass
    if (!IsLess(energy, 0)) {
        return std::nullopt;
    }
    const MeasuredReal a = -mu / (2 * energy);
    // The eccentricity vector, not sqrt(1 + 2 energy h² / mu²): near a circle that difference of two
    // numbers close to 1 would lose every digit, and could even come out below 0.
    const MeasuredReal radial = v2 - mu / r;
    const MeasuredReal along = x * vx + y * vy;
    const MeasuredReal ex = (radial * x - along * vx) / mu;
    const MeasuredReal ey = (radial * y - along * vy) / mu;
    const MeasuredReal e = Sqrt(ex * ex + ey * ey);
    // In the table's time unit, then in steps.
    const MeasuredReal period = 2 * ExtendedPi * Sqrt(a * a * a / mu) * VelocityDivisor;
    const auto storedA = Stored(a);
    const auto storedE = Stored(e);
    const auto storedPeriod = Stored(period);
    if (!storedA || !storedE || !storedPeriod) {
        return std::nullopt;
    }
    return OrbitElements{*storedA, *storedE, *storedPeriod};
}

} // namespace nebulor
