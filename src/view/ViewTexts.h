#pragma once

// What the teaching view says in words, in Slovenian: the close approach that halted a run, the scale, the
// step count and the time.

#include "simulation/IntegrationStep.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace nebulor {

// "3 (Zemlja)", or "3" for a body without a name; names[k - 1] is body k's.
QString BodyInWords(const QStringList& names, int body);

// "Tek se je v koraku 812 ustavil ob bližnjem srečanju teles 1 (Sonce) in 2 (Komet).", as the run without a
// window reports it; past ten pairs the rest are counted.
QString HaltLine(const QStringList& names, const ClosePairs& pairs, int64_t step);

// The scale bar's length in lengths: 1, 2 or 5 times a power of ten, the longest whose bar at this zoom is
// no longer than `longest` pixels.
double ScaleLength(double zoom, double longest);
// "1 enota", "2 enoti", "3 enote", "50 enot", "0,5 enote": a scale length in words.
QString LengthInWords(double length, QChar decimalSeparator);

// "Korak 12345" and "Čas 385,78 × 32 korakov": the time in the table's unit of 32 steps.
QString StepLine(int64_t steps);
QString TimeLine(int64_t steps, QChar decimalSeparator);

} // namespace nebulor
