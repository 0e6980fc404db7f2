// The numbers of the Meritve panel as text: every digit of the table, or a few, with the program's separator,
// a minus sign and powers of ten a reader can say.

#include "app/MeasuredNumber.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace nebulor {
namespace {

TEST(MeasuredNumberTest, ExactNumbersKeepEveryDigitOfTheTable) {
    const struct {
        std::optional<double> value;
        char separator;
        const char16_t* text;
    } cases[] = {
        {std::nullopt, ',', u"\u2014"},
        {0.0, ',', u"0"},
        {199.5, ',', u"199,5"},
        {-19120.981089845915, ',', u"\u221219120,981089845915"},
        {0.1 + 0.2, '.', u"0.30000000000000004"},
        {0.001, ',', u"0,001"}, // a thousandth is written out
        {-1.25e-05, ',', u"\u22121,25\u00b710\u207b\u2075"},
        {0.00019375, ',', u"1,9375\u00b710\u207b\u2074"},
        {1e21, '.', u"1\u00b710\u00b2\u00b9"},
        {std::numeric_limits<double>::denorm_min(), '.', u"5\u00b710\u207b\u00b3\u00b2\u2074"},
        {-1.7976931348623157e308, '.', u"\u22121.7976931348623157\u00b710\u00b3\u2070\u2078"},
        {2.5, '\xB7', u"2\u00b75"}, // a separator of code page 1250 beyond ASCII: the middle dot
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? *c.value : -0.0);
        EXPECT_EQ(ExactNumberText(c.value, c.separator), QString::fromUtf16(c.text));
    }
}

TEST(MeasuredNumberTest, RoundedNumbersKeepTheirSignificantDigits) {
    const struct {
        std::optional<double> value;
        const char16_t* text;
    } cases[] = {
        {std::nullopt, u"\u2014"},
        {29.866369397989232, u"29,8664"},
        {670.74259780972, u"670,743"},
        {66.72, u"66,72"},
        {100.0, u"100"},
        {0.0070128139, u"0,00701281"},
        {1.23456789e-5, u"1,23457\u00b710\u207b\u2075"},
        {1234567.0, u"1,23457\u00b710\u2076"},
        {-0.5, u"\u22120,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? *c.value : -0.0);
        EXPECT_EQ(RoundedNumberText(c.value, 6, ','), QString::fromUtf16(c.text));
    }
}

} // namespace
} // namespace nebulor
