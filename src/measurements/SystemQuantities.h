#pragma once

// What the whole system holds at one step: its energies, momenta and centre of mass.

#include "measurements/MeasuredReal.h"
#include "simulation/SimulationState.h"

#include <cstdint>
#include <optional>

namespace nebulor {

// In the table's units: lengths, lengths per 32 steps, the table's masses and G = 66.72, so energies are
// mass · length² / (32 steps)², momenta mass · length / (32 steps) and angular momenta
// mass · length² / (32 steps). A value is none where it is not defined (a centre of mass of bodies whose
// masses add up to 0, a potential energy of two bodies with mass at one point) or leaves the double range.
struct SystemQuantities {
    int64_t Step = 0;
    double Time = 0.0; // in the table's unit of 32 steps
    std::optional<double> Kinetic;
    std::optional<double> Potential;
    std::optional<double> Total;
    // (total - total at Start) / |total at Start|: a gain is above 0 whatever the sign of the total; none
    // where the total at Start is 0.
    std::optional<double> RelativeChange;
    std::optional<double> MomentumX;
    std::optional<double> MomentumY;
    std::optional<double> AngularMomentum; // about the centre of mass, anticlockwise above 0
    std::optional<double> CenterX;
    std::optional<double> CenterY;
    std::optional<double> CenterVx;
    std::optional<double> CenterVy;
};

// The total energy of the state (current buffer, working velocities), kept in extended precision for the
// relative change; not finite where it is not defined.
MeasuredReal TotalEnergy(const SimulationState& state);

// Everything at once, after `step` steps, against the total energy at Start.
SystemQuantities MeasureSystem(const SimulationState& state, int64_t step, MeasuredReal startTotal);

} // namespace nebulor
