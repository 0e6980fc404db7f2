#include "widgets/BevelPanel.h"

#include "support/PixelPicture.h"

#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

namespace nebulor {
namespace {

constexpr QRgb Light = 0xFF00FF00;
constexpr QRgb Dark = 0xFFFF0000;
constexpr QRgb Face = 0xFF0000FF;

// A bevel is a one-pixel ring: a raised one light along the top and the left, dark along the bottom and
// the right, with the dark side taking the two corners where they meet (top-right and bottom-left); a
// lowered one the other way round. An inner bevel lies just inside the outer one.
TEST(BevelPanelTest, BevelsAreOnePixelRingsOfLightAndDark) {
    using Bevel = BevelPanel::Bevel;
    const struct {
        const char* name;
        Bevel outer;
        Bevel inner;
        const char* picture; // 'L' light, 'D' dark, '.' button face
    } cases[] = {
        {"raised", Bevel::Raised, Bevel::None,
         "LLLLLD\n"
         "L....D\n"
         "L....D\n"
         "L....D\n"
         "DDDDDD\n"},
        {"lowered inner only", Bevel::None, Bevel::Lowered,
         "DDDDDL\n"
         "D....L\n"
         "D....L\n"
         "D....L\n"
         "LLLLLL\n"},
        {"lowered inside raised", Bevel::Raised, Bevel::Lowered,
         "LLLLLD\n"
         "LDDDLD\n"
         "LD..LD\n"
         "LLLLLD\n"
         "DDDDDD\n"},
        {"none", Bevel::None, Bevel::None,
         "......\n"
         "......\n"
         "......\n"
         "......\n"
         "......\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BevelPanel panel(c.outer, c.inner);
        QPalette palette = panel.palette();
        palette.setColor(QPalette::Light, Light);
        palette.setColor(QPalette::Dark, Dark);
        palette.setColor(QPalette::Button, Face);
        panel.setPalette(palette);
        panel.resize(6, 5);
        const QImage image = panel.grab().toImage();
        ASSERT_EQ(image.size(), panel.size());
        EXPECT_EQ(PixelPicture(image, image.rect(), {{Light, 'L'}, {Dark, 'D'}, {Face, '.'}}),
                  std::string("\n") + c.picture);
        // The contents lie inside the bevels.
        const int width = (c.outer != Bevel::None) + (c.inner != Bevel::None);
        EXPECT_EQ(panel.contentsRect(), panel.rect().adjusted(width, width, -width, -width));
    }
}

} // namespace
} // namespace nebulor
