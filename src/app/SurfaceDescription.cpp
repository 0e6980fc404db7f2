/*
 * Puts the drawing surface into Slovenian sentences for a screen reader. SurfaceInWords gives a
 * short name, the body count with a state word, and a description: the list of bodies followed by
 * one sentence on the run, where a close approach outranks the run state. The Run... functions
 * give the one-off announcements as the run changes. Words after a count are looked up through
 * Qt's translation with that count, so the program's catalogue picks the plural form.
 */
#include "app/SurfaceDescription.h"

#include "settings/CellText.h"

#include <QCoreApplication>

namespace nebulor {

namespace {

// Characters of a name cell kept whole by NameInWords; a longer cell is cut to this many and gets
// an ellipsis.
constexpr qsizetype NameLength = 40;
// More pairs than these are counted, not named.
constexpr std::size_t NamedPairs = 10;

// Words after a count take Slovenian's four plural forms from the program's catalogue: "1 telo", "2 telesi",
// "3 telesa", "5 teles".
QString Counted(const char* context, const char* text, qsizetype n) {
    // The count goes to translate as n, which fills %n and chooses the plural form; qsizetype is
    // narrowed to int for it.
    return QCoreApplication::translate(context, text, nullptr, static_cast<int>(n));
}

QString Bodies(qsizetype n) {
    return Counted("SurfaceDescription", "%n body(ies)", n);
}

// "3 (Zemlja)", or "3" for a body without a name.
QString Body(const QStringList& names, int body) {
    // Bodies count from 1 and names from 0: with names {"Luna", "Zemlja"}, body 2 gives "2
    // (Zemlja)", and body 3, or a blank name, gives just "3".
    const QString name = body >= 1 && body <= names.size() ? names[body - 1].trimmed() : QString();
    return name.isEmpty() ? QString::number(body) : QStringLiteral("%1 (%2)").arg(body).arg(name);
}

QString BodiesSentence(const QStringList& names) {
    if (names.isEmpty()) {
        return QStringLiteral("Na površini ni nobenega telesa.");
    }
    QStringList bodies;
    for (int body = 1; body <= names.size(); ++body) {
        bodies << Body(names, body);
    }
    // The verb agrees with the count: "je 1 telo", "sta 2 telesi", "so 3 telesa", "je 5 teles".
    return Counted("SurfaceDescription", "There are %n body(ies) on the surface: %1.", names.size())
        .arg(bodies.join(QStringLiteral(", ")));
}

// "2 (Luna) in 3 (Zemlja)", the first pairs named and the rest counted; whether there are several.
QString HaltingPairs(const QStringList& names, const ClosePairs& halt) {
    QStringList pairs;
    for (const ClosePair& pair : halt) {
        // Stops after NamedPairs pairs: with 13 pairs, 10 are named and the last of them gets "
        // ter " and the count of the other 3.
        if (static_cast<std::size_t>(pairs.size()) == NamedPairs) {
            break;
        }
        pairs << Body(names, pair.First) + QStringLiteral(" in ") + Body(names, pair.Second);
    }
    if (halt.Size() > NamedPairs) {
        pairs.back() += QStringLiteral(" ter ") + Counted("ClosePairs", "%n more pair(s)",
                                                          static_cast<qsizetype>(halt.Size() - NamedPairs));
    }
    return pairs.join(QStringLiteral(", "));
}

QString Encounters(const ClosePairs& halt) {
    return halt.Size() == 1 ? QStringLiteral("bližnjem srečanju") : QStringLiteral("bližnjih srečanjih");
}

QString HaltSentence(const QStringList& names, const ClosePairs& halt, long long step) {
    const QString distance = QString::number(CloseApproachDistance);
    // A single pair takes the dual verb and adjective forms, more pairs the plural; the distance
    // is CloseApproachDistance.
    if (halt.Size() == 1) {
        return QStringLiteral(
                   "Prikaz se je ustavil v koraku %1 ob %2 teles %3, ki sta si bližje kot %4 enot in "
                   "sta zdaj rdeči.")
            .arg(QString::number(step), Encounters(halt), HaltingPairs(names, halt), distance);
    }
    return QStringLiteral(
               "Prikaz se je ustavil v koraku %1 ob %2 teles %3, ki so si bližje kot %4 enot in so "
               "zdaj rdeča.")
        .arg(QString::number(step), Encounters(halt), HaltingPairs(names, halt), distance);
}

} // namespace

SurfaceWords SurfaceInWords(const QStringList& bodyNames, RunController::RunState state,
                            const ClosePairs& halt, long long step) {
    using RunState = RunController::RunState;
    QString shortState;
    QString stateSentence;
    // A halt outranks the run state; otherwise Running, then Paused, and any other state is told
    // as idle.
    if (!halt.IsEmpty()) {
        shortState = QStringLiteral("bližnje srečanje");
        stateSentence = HaltSentence(bodyNames, halt, step);
    } else if (state == RunState::Running) {
        shortState = QStringLiteral("prikaz teče");
        stateSentence = QStringLiteral("Prikaz teče, korak %1.").arg(step);
    } else if (state == RunState::Paused) {
        shortState = QStringLiteral("premor");
        stateSentence = RunPausedWords(step);
    } else {
        shortState = QStringLiteral("mirovanje");
        stateSentence = QStringLiteral("Prikaz miruje.");
    }
    return {QStringLiteral("Risalna površina: %1, %2").arg(Bodies(bodyNames.size()), shortState),
            BodiesSentence(bodyNames) + QLatin1Char(' ') + stateSentence};
}

QString RunStartedWords() {
    return QStringLiteral("Prikaz se je začel.");
}

QString RunPausedWords(long long step) {
    return QStringLiteral("Prikaz je začasno ustavljen v koraku %1.").arg(step);
}

QString RunContinuedWords() {
    return QStringLiteral("Prikaz se nadaljuje.");
}

// Like the halt sentence, but without the distance and the colour.
QString RunHaltedWords(const QStringList& bodyNames, const ClosePairs& halt, long long step) {
    return QStringLiteral("Prikaz se je ustavil v koraku %1 ob %2 teles %3.")
        .arg(QString::number(step), Encounters(halt), HaltingPairs(bodyNames, halt));
}

QString RunFailedWords(long long step, const QString& message) {
    return QStringLiteral("Prikaz se je končal v koraku %1 zaradi računske napake: %2")
        .arg(step)
        .arg(message);
}

QString RunEndedWords() {
    return QStringLiteral("Prikaz je končan.");
}

// Measured in the cell's chars before CellText converts them: a 45-char cell gives its first 40
// and "…".
QString NameInWords(std::string_view cell) {
    if (cell.size() <= static_cast<std::size_t>(NameLength)) {
        return CellText(cell);
    }
    return CellText(cell.substr(0, NameLength)) + QChar(0x2026);
}

} // namespace nebulor
