/*
 * Builds the Slovenian sentences the teaching view writes. Form picks a noun's form from the last
 * two digits of a count, and both the pair count in HaltLine and the unit count in LengthInWords
 * use it. HaltLine names at most ten pairs through BodyInWords and counts the rest. ScaleLength
 * picks a round bar length in lengths, which LengthInWords then puts into words. WithSeparator
 * gives decimal numbers the caller's separator.
 */
#include "view/ViewTexts.h"

#include "simulation/SimulationState.h"

#include <cmath>

namespace nebulor {

namespace {

// More pairs than these are counted, not named.
constexpr std::size_t NamedPairs = 10;

// Slovenian nouns take four forms after a whole number, by its last two digits: 1, 2, 3 and 4, the rest.
const char* Form(int64_t n, const char* one, const char* two, const char* few, const char* many) {
    // For example, 101 takes `one` and 203 takes `few`, while 11 to 14 fall to `many`.
    switch (n % 100) {
    case 1:
        return one;
    case 2:
        return two;
    case 3:
    case 4:
        return few;
    default:
        return many;
    }
}

// This is meant only for strings from QString::number, where the single '.' is the decimal point.
QString WithSeparator(QString number, QChar decimalSeparator) {
    return number.replace(QLatin1Char('.'), decimalSeparator);
}

} // namespace

QString BodyInWords(const QStringList& names, int body) {
    // A body outside 1..names.size(), or a name that is blank after trimming, gives the number
    // alone: body 3 with two names gives "3".
    const QString name = body >= 1 && body <= names.size() ? names[body - 1].trimmed() : QString();
    return name.isEmpty() ? QString::number(body) : QStringLiteral("%1 (%2)").arg(body).arg(name);
}

QString HaltLine(const QStringList& names, const ClosePairs& pairs, int64_t step) {
    QString named;
    std::size_t count = 0;
    for (const ClosePair& pair : pairs) {
        // Only the first NamedPairs pairs are named; the count below covers the rest.
        if (count == NamedPairs) {
            break;
        }
        named += (count++ == 0 ? QStringLiteral("teles ") : QStringLiteral(" ter teles ")) +
                 BodyInWords(names, pair.First) + QStringLiteral(" in ") + BodyInWords(names, pair.Second);
    }
    // For example, 13 pairs name ten, and the remaining 3 add " ter še 3 pari".
    if (pairs.Size() > NamedPairs) {
        const auto rest = static_cast<int64_t>(pairs.Size() - NamedPairs);
        named += QStringLiteral(" ter še %1 %2")
                     .arg(rest)
                     .arg(QString::fromUtf8(Form(rest, "par", "para", "pari", "parov")));
    }
    return QStringLiteral("Tek se je v koraku %1 ustavil ob bližnjem srečanju %2.").arg(step).arg(named);
}

double ScaleLength(double zoom, double longest) {
    // `most` is the longest length the bar may show. With longest 200 px and zoom 0.5, most is 400
    // and power is 100; 500 is too long, so the result is 200.
    const double most = longest / zoom;
    double power = std::pow(10.0, std::floor(std::log10(most)));
    for (const double multiple : {5.0, 2.0, 1.0}) {
        if (multiple * power <= most) {
            return multiple * power;
        }
    }
    // Rounding put `most` just under the power of ten.
    return power / 2;
}

QString LengthInWords(double length, QChar decimalSeparator) {
    // The upper bound keeps the value where a double holds every integer exactly, so the int64_t
    // cast is exact. Values below 1 and fractions take the decimal branch.
    if (length >= 1.0 && length < 9e15 && length == std::floor(length)) {
        const auto whole = static_cast<int64_t>(length);
        return QStringLiteral("%1 %2").arg(whole).arg(
            QString::fromUtf8(Form(whole, "enota", "enoti", "enote", "enot")));
    }
    // A decimal number takes the form that follows "3".
    return WithSeparator(QString::number(length, 'g', 6), decimalSeparator) + QStringLiteral(" enote");
}

QString StepLine(int64_t steps) {
    return QStringLiteral("Korak %1").arg(steps);
}

QString TimeLine(int64_t steps, QChar decimalSeparator) {
    // The time is printed with two decimals in the table's unit, and its '.' is then replaced by
    // the caller's separator.
    const double time = static_cast<double>(steps) / VelocityDivisor;
    return QStringLiteral("Čas %1 × 32 korakov")
        .arg(WithSeparator(QString::number(time, 'f', 2), decimalSeparator));
}

} // namespace nebulor
