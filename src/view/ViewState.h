#pragma once

// What the user chose to see in the teaching view, as the window keeps it between runs of the program.

#include "simulation/Vector2.h"

class QSettings;

namespace nebulor {

struct ViewState {
    static constexpr double MinZoom = 1.0 / 65536;
    static constexpr double MaxZoom = 256.0;
    // Povečaj and Pomanjšaj zoom by this factor; so does a notch of the mouse wheel.
    static constexpr double ZoomStep = 1.25;

    bool Trails = false;       // Sledi: each body's path
    bool Names = false;        // Imena in barve: each body in a colour of its own, its name beside it
    bool CentreOfMass = false; // Težiščni sistem: the system's centre of mass kept at the centre
    bool Scale = false;        // Merilo: a scale bar, the step count and the time
    double Zoom = 1.0;         // pixels per length unit
    // The point of the frame (the simulation's origin, or the centre of mass) shown at the image's centre,
    // in lengths: it stays put when the window changes size.
    Vector2 Pan;

    bool AnyOption() const { return Trails || Names || CentreOfMass || Scale; }
    // Every option off and 1:1, nothing moved: the window then shows its surface, by its own code.
    bool IsPlain() const { return !AnyOption() && Zoom == 1.0 && Pan.x == 0.0 && Pan.y == 0.0; }
};

// The state as the view keeps it: the zoom finite and within its limits, exactly 1 where a few zoom steps in
// and out have brought it back to 1 but for rounding, the pan finite; and with every option off at 1:1 the
// pan is back at the origin, since the surface cannot be moved.
ViewState Normalised(ViewState state);

// Under the group "Pogled" of settings; reading takes what is missing or unreadable from the default state.
void SaveViewState(QSettings& settings, const ViewState& state);
ViewState LoadViewState(QSettings& settings);

} // namespace nebulor
