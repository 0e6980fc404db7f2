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
// approach whose red pairs the picture shows; the run is then idle. step is the step the run is at, or at
// which it halted.
SurfaceWords SurfaceInWords(const QStringList& bodyNames, RunController::RunState state,
                            const ClosePairs& halt, long long step);

// What a screen reader is told as the run changes, wherever the focus is.
QString RunStartedWords();
QString RunPausedWords(long long step);
QString RunContinuedWords();
QString RunHaltedWords(const QStringList& bodyNames, const ClosePairs& halt, long long step);
// message is the error's, as the error box shows it.
QString RunFailedWords(long long step, const QString& message);
// Ended by a command: Open, Save, Save As or Settings.
QString RunEndedWords();

// A name cell as the words give it: its first characters, and "…" when there are more. A name is read out
// among many, so a long one would hide the rest.
QString NameInWords(std::string_view cell);

} // namespace nebulor
