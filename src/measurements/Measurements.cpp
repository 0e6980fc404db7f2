/*
 * Fixes at construction what a run is measured against: the heaviest body, the total energy at
 * Start, and a period tracker about that body.
 */
#include "measurements/Measurements.h"

namespace nebulor {

// periods_ is declared after heaviest_, so it is built with heaviest_ already set.
Measurements::Measurements(const SimulationState& prepared)
    : heaviest_(HeaviestBody(prepared)), startTotal_(TotalEnergy(prepared)), periods_(prepared, heaviest_) {}

SystemQuantities Measurements::System(const SimulationState& state, int64_t step) const {
    return MeasureSystem(state, step, startTotal_);
}

BodyMeasures Measurements::Body(const SimulationState& state, int body) const {
    BodyMeasures measures = MeasureBody(state, body, heaviest_);
    measures.MeasuredPeriod = periods_.MeasuredPeriod(body);
    return measures;
}

} // namespace nebulor
