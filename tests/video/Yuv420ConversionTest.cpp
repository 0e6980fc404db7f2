#include "video/Yuv420Conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace nebulor {
namespace {

// BT.709 in the range 8-bit video keeps, decoded as a player does, each block's colour shared by its four
// pixels: R = 1.164383 (Y' - 16) + 1.792741 (Cr - 128) and so on, cut to 0..255.
std::uint32_t Decoded(int luma, int blue, int red) {
    const double y = 1.164383 * (luma - 16);
    const auto channel = [](double value) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 255.0)));
    };
    return channel(y + 1.792741 * (red - 128)) << 16 |
           channel(y - 0.213249 * (blue - 128) - 0.532909 * (red - 128)) << 8 |
           channel(y + 2.112402 * (blue - 128));
}

// The usual conversion: each pixel's own Y', the block's mean colour.
void MeanConversion(const std::uint32_t (&block)[4], int (&luma)[4], int& blue, int& red) {
    double meanBlue = 0.0;
    double meanRed = 0.0;
    for (int i = 0; i < 4; ++i) {
        const double r = block[i] >> 16 & 0xFF, g = block[i] >> 8 & 0xFF, b = block[i] & 0xFF;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        luma[i] = static_cast<int>(std::lround(16 + 219 * y / 255));
        meanBlue += 128 + 224 * (b - y) / (255 * 1.8556) / 4;
        meanRed += 128 + 224 * (r - y) / (255 * 1.5748) / 4;
    }
    blue = static_cast<int>(std::lround(meanBlue));
    red = static_cast<int>(std::lround(meanRed));
}

double Error(const std::uint32_t (&block)[4], const int (&luma)[4], int blue, int red) {
    double sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t shown = Decoded(luma[i], blue, red);
        for (const int shift : {16, 8, 0}) {
            const double difference = double(shown >> shift & 0xFF) - double(block[i] >> shift & 0xFF);
            sum += difference * difference;
        }
    }
    return sum;
}

// Every block of the eight colours that a run's picture holds, in every pattern of two of them: never worse
// than the mean colour; a block of one colour, and one of white with blue or black (a disc's
// interior or outline on the background) comes back exactly.
TEST(Yuv420ConversionTest, BlocksOfThePicturesColoursDecodeAtLeastAsCloseAsTheirMean) {
    std::vector<std::uint32_t> colours;
    for (std::uint32_t corner = 0; corner < 8; ++corner) {
        colours.push_back(((corner & 4) ? 0xFF0000u : 0) | ((corner & 2) ? 0xFF00u : 0) |
                          ((corner & 1) ? 0xFFu : 0));
    }
    int better = 0;
    for (const std::uint32_t one : colours) {
        for (const std::uint32_t other : colours) {
            for (int pattern = 0; pattern < 16; ++pattern) {
                std::uint32_t block[4];
                for (int i = 0; i < 4; ++i) {
                    block[i] = (pattern >> i & 1) != 0 ? other : one;
                }
                SCOPED_TRACE(testing::Message() << std::hex << one << " " << other << " pattern " << pattern);
                Yuv420Conversion conversion;
                std::vector<std::uint32_t> pixels(block, block + 4);
                std::uint8_t luma[4];
                std::uint8_t blue = 0;
                std::uint8_t red = 0;
                conversion.Convert({pixels.data(), 2 * sizeof(std::uint32_t)}, 2, 2, luma, 2, &blue, 1, &red,
                                   1);
                const int chosen[4] = {luma[0], luma[1], luma[2], luma[3]};
                const double error = Error(block, chosen, blue, red);
                int meanLuma[4];
                int meanBlue = 0;
                int meanRed = 0;
                MeanConversion(block, meanLuma, meanBlue, meanRed);
                const double meanError = Error(block, meanLuma, meanBlue, meanRed);
                // A level a channel of each pixel, for the rounding of the two ways of reckoning.
                EXPECT_LE(error, meanError + 12.0);
                better += error + 100.0 < meanError;
                const bool exact = one == other || (one == 0xFFFFFF && (other == 0x0000FF || other == 0));
                if (exact) {
                    EXPECT_LE(error, 12.0);
                }
            }
        }
    }
    // Most blocks of two colours come much closer than the mean.
    EXPECT_GT(better, 300);
}

// Sides of odd length: the last column and row of blocks hold what there is.
TEST(Yuv420ConversionTest, OddSidesFillEveryPlane) {
    const std::vector<std::uint32_t> pixels = {0xFFFFFF, 0x0000FF, 0xFFFFFF, 0xFFFFFF, 0x0000FF, 0x0000FF};
    std::vector<std::uint8_t> luma(6, 0), blue(2, 0), red(2, 0);
    Yuv420Conversion().Convert({pixels.data(), 3 * sizeof(std::uint32_t)}, 3, 2, luma.data(), 3, blue.data(),
                               2, red.data(), 2);
    for (int i = 0; i < 6; ++i) {
        const std::uint32_t shown = Decoded(luma[i], blue[i % 3 / 2], red[i % 3 / 2]);
        for (const int shift : {16, 8, 0}) {
            EXPECT_NEAR(double(shown >> shift & 0xFF), double(pixels[i] >> shift & 0xFF), 2.0) << i;
        }
    }
}

} // namespace
} // namespace nebulor
