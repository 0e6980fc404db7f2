#include "app/SurfaceDescription.h"

#include "settings/CellText.h"

#include <QCoreApplication>

namespace nebulor {

namespace {

constexpr qsizetype NameLength = 40;
// More pairs than these are counted, not named.
constexpr std::size_t NamedPairs = 10;

// Words after a count take Slovenian's four plural forms from the program's catalogue: "1 telo", "2 telesi",
// "3 telesa", "5 teles".
QString Counted(const char* context, const char* text, qsizetype n) {
    return QCoreApplication::translate(context, text, nullptr, static_cast<int>(n));
}

QString Bodies(qsizetype n) {
    return Counted("SurfaceDescription", "%n body(ies)", n);
}

// "3 (Zemlja)", or "3" for a body without a name.
QString Body(const QStringList& names, int body) {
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

QString HaltSentence(const QStringList& names, const ClosePairs& halt) {
    QStringList pairs;
    for (const ClosePair& pair : halt) {
        if (static_cast<std::size_t>(pairs.size()) == NamedPairs) {
            break;
        }
        pairs << Body(names, pair.First) + QStringLiteral(" in ") + Body(names, pair.Second);
    }
    if (halt.Size() > NamedPairs) {
        pairs.back() += QStringLiteral(" ter ") + Counted("ClosePairs", "%n more pair(s)",
                                                          static_cast<qsizetype>(halt.Size() - NamedPairs));
    }
    const QString distance = QString::number(CloseApproachDistance);
    if (halt.Size() == 1) {
        return QStringLiteral(
                   "Prikaz se je ustavil ob bližnjem srečanju teles %1, ki sta si bližje kot %2 enot "
                   "in sta zdaj rdeči.")
            .arg(pairs.front(), distance);
    }
    return QStringLiteral(
               "Prikaz se je ustavil ob bližnjih srečanjih teles %1, ki so si bližje kot %2 enot in "
               "so zdaj rdeča.")
        .arg(pairs.join(QStringLiteral(", ")), distance);
}

} // namespace

SurfaceWords SurfaceInWords(const QStringList& bodyNames, RunController::RunState state,
                            const ClosePairs& halt) {
    using RunState = RunController::RunState;
    QString shortState;
    QString stateSentence;
    if (!halt.IsEmpty()) {
        shortState = QStringLiteral("bližnje srečanje");
        stateSentence = HaltSentence(bodyNames, halt);
    } else if (state == RunState::Running) {
        shortState = QStringLiteral("prikaz teče");
        stateSentence = QStringLiteral("Prikaz teče.");
    } else if (state == RunState::Paused) {
        shortState = QStringLiteral("premor");
        stateSentence = QStringLiteral("Prikaz je začasno ustavljen.");
    } else {
        shortState = QStringLiteral("mirovanje");
        stateSentence = QStringLiteral("Prikaz miruje.");
    }
    return {QStringLiteral("Risalna površina: %1, %2").arg(Bodies(bodyNames.size()), shortState),
            BodiesSentence(bodyNames) + QLatin1Char(' ') + stateSentence};
}

QString NameInWords(std::string_view cell) {
    if (cell.size() <= static_cast<std::size_t>(NameLength)) {
        return CellText(cell);
    }
    return CellText(cell.substr(0, NameLength)) + QChar(0x2026);
}

} // namespace nebulor
