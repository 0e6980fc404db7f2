#include "app/MainWindow.h"

#include <gtest/gtest.h>

namespace nebulor {
namespace {

TEST(MainWindowTest, Placeholder) {
    AppState state;
    MainWindow window(state);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Nebulor"));
}

} // namespace
} // namespace nebulor
