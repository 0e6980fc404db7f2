#pragma once

// Pictures into the Y'CbCr 4:2:0 of H.264 and VP9 (BT.709, the range video keeps): a colour per 2x2 block of
// pixels and a brightness per pixel. The usual way, the block's mean colour, smears the one-pixel outlines
// of a run's picture (blue, black and yellow on white) into their neighbours. Here each block's colour and
// its pixels' brightness are chosen so that the decoded pixels come closest to the picture's, using what
// the decoder cuts off at black and white: a block of white and blue, or of white and black, then comes
// back exactly. A block's choice is kept by its pixels, since a run's pictures hold few kinds of block.

#include "video/VideoEncoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nebulor {

class Yuv420Conversion {
public:
    // The planes of a width x height picture: Y' a pixel each, Cb and Cr a block each (the last row and
    // column of blocks are cut in two where a side is odd).
    void Convert(const VideoFrame& frame, int width, int height, std::uint8_t* luma, std::ptrdiff_t lumaLine,
                 std::uint8_t* blue, std::ptrdiff_t blueLine, std::uint8_t* red, std::ptrdiff_t redLine);

private:
    struct Block {
        std::uint32_t Pixels[4]; // opaque colours, row by row; a cut block repeats its own
        std::uint8_t Luma[4];
        std::uint8_t Blue;
        std::uint8_t Red;
    };
    const Block& Choose(const std::uint32_t (&pixels)[4]);

    // The blocks chosen last, one per place of their pixels' hash.
    static constexpr std::size_t CacheSlots = 1 << 16;
    std::vector<Block> cache_ = std::vector<Block>(CacheSlots);
    std::vector<bool> used_ = std::vector<bool>(CacheSlots);
};

} // namespace nebulor
