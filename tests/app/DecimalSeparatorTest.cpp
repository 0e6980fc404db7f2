// Runs under a Slovenian locale (set by the test target), whose decimal separator is the comma.
#include "app/MainWindow.h"

#include <QApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace nebulor {
namespace {

TEST(DecimalSeparatorTest, ReadAtStartUpAndAgainOnALocaleChange) {
    AppState state;
    MainWindow window(state);
    EXPECT_EQ(state.DecimalSeparator, ',');

    state.DecimalSeparator = '#';
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(qApp, &change); // the application passes it on to its windows
    EXPECT_EQ(state.DecimalSeparator, ',');
}

} // namespace
} // namespace nebulor
