/*
 * Normalised brings a view state into the limits the view keeps. SaveViewState writes the four
 * options, the zoom and the pan under the group "Pogled", and LoadViewState reads them back.
 * Loading takes each missing or unreadable value from a default ViewState and then passes the
 * result through Normalised, so settings that are out of range never reach the view.
 */
#include "view/ViewState.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

namespace nebulor {

namespace {

// Zoom steps multiply and divide by ZoomStep, which leaves a few units in the last place.
constexpr double SnapToOne = 1e-9;

// NaN and both infinities give `otherwise`; every finite value passes unchanged.
double FiniteOr(double value, double otherwise) {
    return std::isfinite(value) ? value : otherwise;
}

} // namespace

ViewState Normalised(ViewState state) {
    // The finite check comes before the clamp because std::clamp hands a NaN back unchanged. A NaN
    // zoom becomes 1, and 1000 becomes MaxZoom, 256.
    state.Zoom = std::clamp(FiniteOr(state.Zoom, 1.0), ViewState::MinZoom, ViewState::MaxZoom);
    // For example, one zoom step in and one out can give 0.9999999999999999 rather than 1; the
    // snap lets IsPlain and the pan reset below see exactly 1.
    if (std::fabs(state.Zoom - 1.0) < SnapToOne) {
        state.Zoom = 1.0;
    }
    state.Pan = {FiniteOr(state.Pan.x, 0.0), FiniteOr(state.Pan.y, 0.0)};
    // This runs after the snap, so a zoom that was brought back to 1 only by rounding also returns
    // the pan to the origin.
    if (!state.AnyOption() && state.Zoom == 1.0) {
        state.Pan = {};
    }
    return state;
}

void SaveViewState(QSettings& settings, const ViewState& state) {
    settings.beginGroup(QStringLiteral("Pogled"));
    settings.setValue(QStringLiteral("Sledi"), state.Trails);
    settings.setValue(QStringLiteral("ImenaInBarve"), state.Names);
    settings.setValue(QStringLiteral("TeziscniSistem"), state.CentreOfMass);
    settings.setValue(QStringLiteral("Merilo"), state.Scale);
    settings.setValue(QStringLiteral("Povecava"), state.Zoom);
    settings.setValue(QStringLiteral("SredisceX"), state.Pan.x);
    settings.setValue(QStringLiteral("SredisceY"), state.Pan.y);
    settings.endGroup();
}

ViewState LoadViewState(QSettings& settings) {
    const ViewState defaults;
    ViewState state;
    settings.beginGroup(QStringLiteral("Pogled"));
    const auto flag = [&](const char* key, bool otherwise) {
        return settings.value(QLatin1String(key), otherwise).toBool();
    };
    const auto number = [&](const char* key, double otherwise) {
        bool ok = false;
        // A stored value that does not convert to a number sets ok to false and falls back to the
        // default, as a missing key does.
        const double value = settings.value(QLatin1String(key), otherwise).toDouble(&ok);
        return ok ? value : otherwise;
    };
    state.Trails = flag("Sledi", defaults.Trails);
    state.Names = flag("ImenaInBarve", defaults.Names);
    state.CentreOfMass = flag("TeziscniSistem", defaults.CentreOfMass);
    state.Scale = flag("Merilo", defaults.Scale);
    state.Zoom = number("Povecava", defaults.Zoom);
    state.Pan = {number("SredisceX", defaults.Pan.x), number("SredisceY", defaults.Pan.y)};
    settings.endGroup();
    return Normalised(state);
}

} // namespace nebulor
