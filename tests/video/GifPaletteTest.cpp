#include "video/GifPalette.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace nebulor {
namespace {

// A frame of pixels, and what the palette made of it.
struct Mapped {
    std::vector<std::uint8_t> places;
    std::uint32_t palette[256];
};

Mapped Map(GifPalette& palette, const std::vector<std::uint32_t>& pixels, int width) {
    const int height = static_cast<int>(pixels.size()) / width;
    Mapped mapped;
    mapped.places.resize(pixels.size());
    palette.Map({pixels.data(), static_cast<std::ptrdiff_t>(width * sizeof(std::uint32_t))}, width, height,
                mapped.places.data(), width, mapped.palette);
    return mapped;
}

TEST(GifPaletteTest, FewColoursComeOutExactlyAndKeepTheirPlaces) {
    constexpr std::uint32_t White = 0xFFFFFFFF, Blue = 0xFF0000FF, Black = 0xFF000000, Red = 0xFFFF0000;
    GifPalette palette({White, Blue});
    // Alpha is not looked at.
    const std::vector<std::uint32_t> first = {White, Black, 0x000000FF, White, Black, White};
    const Mapped one = Map(palette, first, 3);
    EXPECT_TRUE(palette.Exact());
    EXPECT_EQ(one.places, (std::vector<std::uint8_t>{0, 2, 1, 0, 2, 0}));
    EXPECT_EQ(one.palette[0], White);
    EXPECT_EQ(one.palette[1], Blue);
    EXPECT_EQ(one.palette[2], Black);
    // Places no pixel uses are opaque, but for the one kept for "unchanged".
    EXPECT_EQ(one.palette[3] >> 24, 0xFFu);
    EXPECT_EQ(one.palette[GifPalette::Unchanged] >> 24, 0u);
    // A colour that comes later takes the next place; the others keep theirs.
    const Mapped two = Map(palette, {Red, Blue, White, Black, Red, Red}, 3);
    EXPECT_EQ(two.places, (std::vector<std::uint8_t>{3, 1, 0, 2, 3, 3}));
    EXPECT_EQ(two.palette[3], Red);
}

TEST(GifPaletteTest, AFrameOfManyColoursComesNearAndTheNextFewAreExactAgain) {
    GifPalette palette;
    // 64 x 64 greys and reds: 4096 colours.
    std::vector<std::uint32_t> many;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            many.push_back(0xFF000000u | static_cast<std::uint32_t>(x * 4) << 16 |
                           static_cast<std::uint32_t>(y * 4) << 8 | static_cast<std::uint32_t>(y * 4));
        }
    }
    const Mapped near = Map(palette, many, 64);
    EXPECT_FALSE(palette.Exact());
    double error = 0.0;
    for (std::size_t i = 0; i < many.size(); ++i) {
        ASSERT_LT(near.places[i], GifPalette::Unchanged);
        const std::uint32_t shown = near.palette[near.places[i]];
        for (const int shift : {16, 8, 0}) {
            error +=
                std::abs(static_cast<int>(shown >> shift & 0xFF) - static_cast<int>(many[i] >> shift & 0xFF));
        }
    }
    // 255 colours for 4096 spread evenly over a plane: boxes of about 4 x 4 of them, a few levels off.
    EXPECT_LT(error / (3.0 * static_cast<double>(many.size())), 6.0);

    const Mapped few = Map(palette, {0xFF123456, 0xFF654321}, 2);
    EXPECT_TRUE(palette.Exact());
    EXPECT_EQ(few.palette[few.places[0]], 0xFF123456u);
    EXPECT_EQ(few.palette[few.places[1]], 0xFF654321u);
}

// FFmpeg's encoder compares a frame place by place with the last one when its palette is the first frame's;
// after a frame of another palette that palette must not come back as it was.
TEST(GifPaletteTest, TheFirstPaletteDoesNotComeBackAfterAnother) {
    GifPalette palette({0xFFFFFFFF});
    std::vector<std::uint32_t> many;
    for (std::uint32_t i = 0; i < 300; ++i) {
        many.push_back(0xFF000000u | i * 0x010203u);
    }
    const std::vector<std::uint32_t> white(4, 0xFFFFFFFF);
    const Mapped first = Map(palette, white, 2);
    const Mapped again = Map(palette, white, 2);
    EXPECT_TRUE(std::equal(first.palette, first.palette + 256, again.palette));
    Map(palette, many, 30);
    const Mapped after = Map(palette, white, 2);
    EXPECT_FALSE(std::equal(first.palette, first.palette + 256, after.palette));
    EXPECT_EQ(after.palette[after.places[0]], 0xFFFFFFFFu);
    EXPECT_EQ(after.palette[GifPalette::Unchanged] >> 24, 0u);
}

} // namespace
} // namespace nebulor
