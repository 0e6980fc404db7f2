// The surface in words when close approaches halt a run on several pairs at once.

#include "app/SurfaceDescription.h"

#include "app/SlovenianTranslations.h"

#include <gtest/gtest.h>

namespace nebulor {
namespace {

// Each pair is added in the order given, with its two further fields value-initialised.
ClosePairs Pairs(const std::vector<std::pair<int, int>>& bodies) {
    ClosePairs pairs;
    for (const auto& [first, second] : bodies) {
        pairs.Add({first, second, {}, {}});
    }
    return pairs;
}

// Once more than ten pairs halt the run, the sentence names the first ten and counts the rest.
// With 11, 12, 14 and 24 pairs that leaves 1, 2, 4 and 14, and each count takes a different form
// of "par".
TEST(SurfaceDescriptionTest, SeveralHaltingPairsAreNamedUpToTenAndCountedBeyond) {
    // The words' plural forms come from the program's catalogue, as the program installs it.
    const SlovenianTranslations translations;
    QStringList names;
    // Twenty-five names give the surface its count of 25 bodies, which every case expects in the
    // name.
    for (int body = 1; body <= 25; ++body) {
        names << QStringLiteral("T%1").arg(body);
    }
    std::vector<std::pair<int, int>> many;
    // All 24 pairs share body 1, so the tenth one named is always 1 (T1) and 11 (T11).
    for (int second = 2; second <= 25; ++second) {
        many.emplace_back(1, second);
    }
    struct Case {
        std::vector<std::pair<int, int>> pairs;
        const char* sentence;
    };
    const Case cases[] = {
        {{{1, 2}, {2, 3}},
         "Prikaz se je ustavil v koraku 606 ob bližnjih srečanjih teles 1 (T1) in 2 (T2), 2 (T2) in 3 (T3), "
         "ki "
         "so si bližje kot 5 enot in so zdaj rdeča."},
        {{many.begin(), many.begin() + 11}, "… 1 (T1) in 11 (T11) ter še 1 par, ki so"},
        {{many.begin(), many.begin() + 12}, "… 1 (T1) in 11 (T11) ter še 2 para, ki so"},
        {{many.begin(), many.begin() + 14}, "… 1 (T1) in 11 (T11) ter še 4 pari, ki so"},
        {many, "… 1 (T1) in 11 (T11) ter še 14 parov, ki so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pairs.size());
        // The step number 606 passed here is the one the full sentence of the first case quotes.
        const SurfaceWords words = SurfaceInWords(names, RunController::RunState::Idle, Pairs(c.pairs), 606);
        EXPECT_EQ(words.Name, QStringLiteral("Risalna površina: 25 teles, bližnje srečanje"));
        QString sentence = QString::fromUtf8(c.sentence);
        // An expected sentence that begins with the ellipsis is a fragment. The mid(2) call drops
        // the ellipsis and its space, and the rest may appear anywhere in the description. A whole
        // sentence must end the description.
        if (sentence.startsWith(QChar(0x2026))) {
            EXPECT_TRUE(words.Description.contains(sentence.mid(2))) << words.Description.toStdString();
        } else {
            EXPECT_TRUE(words.Description.endsWith(sentence)) << words.Description.toStdString();
        }
    }
}

} // namespace
} // namespace nebulor
