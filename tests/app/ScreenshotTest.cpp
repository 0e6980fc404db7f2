// End to end: the real program on a private X server, checked pixel by pixel in a screenshot.

#include "../support/ProgramScreen.h"
#include "../support/XSession.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

using nebulor::FindClientTop;
using nebulor::XServerMissing;
using nebulor::XSession;
using nebulor::XSessionFailure;

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;
constexpr QRgb Blue = 0xFF0000FF;

bool ShowsFirstBody(const QImage& image) {
    const auto top = FindClientTop(image);
    return top && image.pixel(350, *top + 200) == Blue;
}

// The program starts once; every test reads the same first screen.
class ScreenshotTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            XSession session;
            session.StartProgram(NEBULOR_EXECUTABLE);
            screen_ = session.WaitForScreen("the window with its first body", ShowsFirstBody);
            clientTop_ = *FindClientTop(screen_);
        } catch (const XServerMissing& missing) {
            skipReason_ = missing.what();
        } catch (const XSessionFailure& failure) {
            failure_ = failure.what();
        }
    }

    void SetUp() override {
        if (!skipReason_.empty()) {
            GTEST_SKIP() << skipReason_;
        }
        if (!failure_.empty()) {
            FAIL() << failure_;
        }
    }

    // A pixel of the client area, which begins under the menu bar at the screen's left edge.
    static QRgb ClientPixel(int x, int y) { return screen_.pixel(x, clientTop_ + y); }

private:
    static inline QImage screen_;
    static inline int clientTop_ = 0;
    static inline std::string skipReason_;
    static inline std::string failure_;
};

std::string Describe(QRgb colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", colour & 0xFFFFFFu);
    return text;
}

// One character per pixel, so that a failure shows the picture: white, black, blue, anything else.
char Symbol(QRgb colour) {
    switch (colour) {
    case White:
        return '.';
    case Black:
        return '#';
    case Blue:
        return 'o';
    default:
        return '?';
    }
}

TEST_F(ScreenshotTest, DefaultBodiesAreDrawnAroundTheCentre) {
    // Client area 700 x 400: the origin is pixel (350, 200). Pictures worked out from the rule: the figure
    // of radius r around (X, Y) covers the pixels whose centres lie inside the circle inscribed in
    // (X - r, Y - r, X + r, Y + r), i.e. columns X - r .. X + r - 1; its outline is those of them with a
    // side neighbour outside. A margin of one white pixel all round: '.' white, '#' black, 'o' blue.
    struct Body {
        const char* name;
        int x, y, r;
        const char* picture;
    };
    // clang-format off
    const Body bodies[] = {
        {"Sonce", 350, 200, 7,
         "................\n"
         ".....######.....\n"
         "....#oooooo#....\n"
         "...#oooooooo#...\n"
         "..#oooooooooo#..\n"
         ".#oooooooooooo#.\n"
         ".#oooooooooooo#.\n"
         ".#oooooooooooo#.\n"
         ".#oooooooooooo#.\n"
         ".#oooooooooooo#.\n"
         ".#oooooooooooo#.\n"
         "..#oooooooooo#..\n"
         "...#oooooooo#...\n"
         "....#oooooo#....\n"
         ".....######.....\n"
         "................\n"},
        {"Komet", 500, 200, 2,
         "......\n"
         "..##..\n"
         ".#oo#.\n"
         ".#oo#.\n"
         "..##..\n"
         "......\n"},
    };
    // clang-format on
    for (const Body& body : bodies) {
        SCOPED_TRACE(body.name);
        // Both begin with a line end, so that a failure shows the pictures one above the other.
        std::string expected(1, '\n');
        expected += body.picture;
        std::string actual(1, '\n');
        for (int row = body.y - body.r - 1; row <= body.y + body.r; ++row) {
            for (int column = body.x - body.r - 1; column <= body.x + body.r; ++column) {
                actual += Symbol(ClientPixel(column, row));
            }
            actual += '\n';
        }
        EXPECT_EQ(actual, expected) << "'?' other colours; top-left at client pixel (" << body.x - body.r - 1
                                    << ", " << body.y - body.r - 1 << ")";
    }
}

TEST_F(ScreenshotTest, ClientAreaIs700By400WithThePanelAtItsTopLeft) {
    struct Probe {
        int x, y;
        bool white;
        const char* where;
    };
    const Probe probes[] = {
        {10, 10, false, "Start button on the tool panel"},
        {623, 16, false, "right edge of the 624 x 33 panel"},
        {40, 32, false, "bottom edge of the panel"},
        {624, 16, true, "surface right of the panel"},
        {40, 33, true, "surface below the panel"},
        {0, 399, true, "bottom-left corner of the surface"},
        {699, 399, true, "bottom-right corner of the surface"},
        {699, 0, true, "top-right corner of the surface"},
        {700, 200, false, "screen right of the window"},
        {350, 400, false, "screen below the window"},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.where);
        EXPECT_EQ(ClientPixel(probe.x, probe.y) == White, probe.white)
            << "client pixel (" << probe.x << ", " << probe.y << ") is "
            << Describe(ClientPixel(probe.x, probe.y));
    }
}

} // namespace
