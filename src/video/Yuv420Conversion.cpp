#include "video/Yuv420Conversion.h"

#include <algorithm>
#include <cmath>

namespace nebulor {

namespace {

// BT.709: the weights of red and blue in the brightness.
constexpr double Kr = 0.2126;
constexpr double Kb = 0.0722;
constexpr double Kg = 1.0 - Kr - Kb;
// 8-bit video keeps Y' in 16..235 and Cb, Cr in 16..240 about 128; a decoder takes Y' outside too.
constexpr double LumaSpan = 219.0;
constexpr double ChromaSpan = 224.0;
// What a decoder makes of them: a channel is LumaScale (Y' - 16) plus the colour's offset, cut to 0..255.
constexpr double LumaScale = 255.0 / LumaSpan;
constexpr double CrToRed = 2.0 * (1.0 - Kr) * 255.0 / ChromaSpan;
constexpr double CbToBlue = 2.0 * (1.0 - Kb) * 255.0 / ChromaSpan;
constexpr double CbToGreen = 2.0 * (1.0 - Kb) * Kb / Kg * 255.0 / ChromaSpan;
constexpr double CrToGreen = 2.0 * (1.0 - Kr) * Kr / Kg * 255.0 / ChromaSpan;

struct Rgb {
    double Channel[3];
};

Rgb ChannelsOf(std::uint32_t colour) {
    return {{static_cast<double>(colour >> 16 & 0xFF), static_cast<double>(colour >> 8 & 0xFF),
             static_cast<double>(colour & 0xFF)}};
}

// The colour (Cb, Cr) of a colour, as the usual conversion gives it, kept within the range video keeps.
std::pair<int, int> ChromaOf(const Rgb& colour) {
    const double luma = Kr * colour.Channel[0] + Kg * colour.Channel[1] + Kb * colour.Channel[2];
    const double blue = 128.0 + ChromaSpan / 255.0 * (colour.Channel[2] - luma) / (2.0 * (1.0 - Kb));
    const double red = 128.0 + ChromaSpan / 255.0 * (colour.Channel[0] - luma) / (2.0 * (1.0 - Kr));
    const auto keep = [](double value) {
        return static_cast<int>(std::clamp(std::lround(value), 16L, 240L));
    };
    return {keep(blue), keep(red)};
}

struct Fit {
    int Luma;
    double Error; // squared, summed over the channels
};

// The Y' whose decoded pixel comes closest to the target under the block's colour. The error is a sum of
// parabolas, each flat where its channel is cut off: between the points where a channel reaches 0 or 255 it
// is one parabola, whose lowest point is the mean of the uncut channels' wishes.
Fit BestLuma(const Rgb& target, int blue, int red) {
    const double offset[3] = {CrToRed * (red - 128), -CbToGreen * (blue - 128) - CrToGreen * (red - 128),
                              CbToBlue * (blue - 128)};
    const auto error = [&](int luma) {
        double sum = 0.0;
        for (int c = 0; c < 3; ++c) {
            const double value = std::clamp(LumaScale * (luma - 16) + offset[c], 0.0, 255.0);
            sum += (value - target.Channel[c]) * (value - target.Channel[c]);
        }
        return sum;
    };
    double bounds[8] = {0.0, 255.0};
    int count = 2;
    for (int c = 0; c < 3; ++c) {
        for (const double edge : {0.0, 255.0}) {
            bounds[count++] = std::clamp(16.0 + (edge - offset[c]) / LumaScale, 0.0, 255.0);
        }
    }
    std::sort(bounds, bounds + count);
    Fit best{0, error(0)};
    const auto consider = [&](double luma) {
        for (const double whole : {std::floor(luma), std::ceil(luma)}) {
            const int candidate = static_cast<int>(std::clamp(whole, 0.0, 255.0));
            const double candidateError = error(candidate);
            if (candidateError < best.Error) {
                best = {candidate, candidateError};
            }
        }
    };
    for (int i = 0; i + 1 < count; ++i) {
        const double middle = (bounds[i] + bounds[i + 1]) / 2.0;
        double wish = 0.0;
        int uncut = 0;
        for (int c = 0; c < 3; ++c) {
            const double value = LumaScale * (middle - 16) + offset[c];
            if (value > 0.0 && value < 255.0) {
                wish += 16.0 + (target.Channel[c] - offset[c]) / LumaScale;
                ++uncut;
            }
        }
        consider(bounds[i]);
        if (uncut > 0) {
            consider(std::clamp(wish / uncut, bounds[i], bounds[i + 1]));
        }
    }
    consider(bounds[count - 1]);
    return best;
}

std::size_t SlotOf(const std::uint32_t (&pixels)[4], std::size_t slots) {
    std::uint64_t hash = 0x9E3779B97F4A7C15u;
    for (const std::uint32_t pixel : pixels) {
        hash = (hash ^ pixel) * 0xBF58476D1CE4E5B9u;
    }
    return static_cast<std::size_t>(hash >> 40) % slots;
}

} // namespace

const Yuv420Conversion::Block& Yuv420Conversion::Choose(const std::uint32_t (&pixels)[4]) {
    Block& block = cache_[SlotOf(pixels, CacheSlots)];
    const std::size_t slot = static_cast<std::size_t>(&block - cache_.data());
    if (used_[slot] && std::equal(pixels, pixels + 4, block.Pixels)) {
        return block;
    }
    used_[slot] = true;
    std::copy(pixels, pixels + 4, block.Pixels);
    Rgb targets[4];
    Rgb mean{};
    for (int i = 0; i < 4; ++i) {
        targets[i] = ChannelsOf(pixels[i]);
        for (int c = 0; c < 3; ++c) {
            mean.Channel[c] += targets[i].Channel[c] / 4.0;
        }
    }
    // The colours tried: the usual one, of the block's mean, and each pixel's own.
    std::pair<int, int> tried[5] = {ChromaOf(mean)};
    int count = 1;
    for (const Rgb& target : targets) {
        const auto own = ChromaOf(target);
        if (std::find(tried, tried + count, own) == tried + count) {
            tried[count++] = own;
        }
    }
    const auto blockError = [&](int blue, int red, Fit(&fits)[4]) {
        double error = 0.0;
        for (int i = 0; i < 4; ++i) {
            fits[i] = BestLuma(targets[i], blue, red);
            error += fits[i].Error;
        }
        return error;
    };
    Fit fits[4];
    Fit bestFits[4];
    std::pair<int, int> best = tried[0];
    double least = INFINITY;
    const auto consider = [&](int blue, int red) {
        const double error = blockError(blue, red, fits);
        if (error < least) {
            least = error;
            best = {blue, red};
            std::copy(fits, fits + 4, bestFits);
        }
    };
    for (int t = 0; t < count; ++t) {
        consider(tried[t].first, tried[t].second);
    }
    // Colours of more than one kind (black beside blue) want a colour between theirs: a search about the
    // best.
    if (count > 1 && least > 0.0) {
        for (int step = 32; step >= 1; step /= 2) {
            for (bool moved = true; moved;) {
                moved = false;
                const auto [blue, red] = best;
                for (const auto& [db, dr] : {std::pair{step, 0}, {-step, 0}, {0, step}, {0, -step}}) {
                    const int b = blue + db;
                    const int r = red + dr;
                    if (b >= 16 && b <= 240 && r >= 16 && r <= 240) {
                        const double before = least;
                        consider(b, r);
                        moved = moved || least < before;
                    }
                }
            }
        }
    }
    for (int i = 0; i < 4; ++i) {
        block.Luma[i] = static_cast<std::uint8_t>(bestFits[i].Luma);
    }
    block.Blue = static_cast<std::uint8_t>(best.first);
    block.Red = static_cast<std::uint8_t>(best.second);
    return block;
}

void Yuv420Conversion::Convert(const VideoFrame& frame, int width, int height, std::uint8_t* luma,
                               std::ptrdiff_t lumaLine, std::uint8_t* blue, std::ptrdiff_t blueLine,
                               std::uint8_t* red, std::ptrdiff_t redLine) {
    const auto row = [&](int y) {
        return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(frame.Pixels) +
                                                      y * frame.BytesPerLine);
    };
    for (int y = 0; y < height; y += 2) {
        const std::uint32_t* top = row(y);
        const std::uint32_t* bottom = row(std::min(y + 1, height - 1));
        std::uint8_t* topLuma = luma + y * lumaLine;
        std::uint8_t* bottomLuma = y + 1 < height ? topLuma + lumaLine : nullptr;
        for (int x = 0; x < width; x += 2) {
            const int right = std::min(x + 1, width - 1);
            const std::uint32_t pixels[4] = {top[x] | 0xFF000000u, top[right] | 0xFF000000u,
                                             bottom[x] | 0xFF000000u, bottom[right] | 0xFF000000u};
            const Block& block = Choose(pixels);
            topLuma[x] = block.Luma[0];
            if (x + 1 < width) {
                topLuma[x + 1] = block.Luma[1];
            }
            if (bottomLuma != nullptr) {
                bottomLuma[x] = block.Luma[2];
                if (x + 1 < width) {
                    bottomLuma[x + 1] = block.Luma[3];
                }
            }
            blue[(y / 2) * blueLine + x / 2] = block.Blue;
            red[(y / 2) * redLine + x / 2] = block.Red;
        }
    }
}

} // namespace nebulor
