#pragma once

// What the drawing surface shows, in words, for a screen reader: how many bodies, which, and what the run
// does.

#include "run/RunController.h"
#include "simulation/IntegrationStep.h"

#include <QString>
#include <QStringList>

#include <string_view>

namespace nebulor {

struct SurfaceWords {
    QString Name;        // short: "Risalna površina: 2 telesi, mirovanje"
    QString Description; // the bodies by number and name, and the state of the run with the halting pairs
};

// bodyNames holds the names of bodies 1, 2, ... as NameInWords gives them. A non-empty halt is a close
// approach whose red pairs the picture shows; the run is then idle.
SurfaceWords SurfaceInWords(const QStringList& bodyNames, RunController::RunState state,
                            const ClosePairs& halt);

// A name cell as the words give it: its first characters, and "…" when there are more. A name is read out
// among many, so a long one would hide the rest.
QString NameInWords(std::string_view cell);

} // namespace nebulor
