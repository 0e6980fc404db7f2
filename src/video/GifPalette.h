#pragma once

// The palettes of a GIF's frames. A GIF frame holds at most 256 colours; the pictures of a run hold few, and
// must come out exact. So a frame's palette is made of its own colours, kept in the same places from frame
// to frame, so that the encoder can store only what changed; only a frame of more colours than a palette
// holds is reduced to the colours nearest to it.

#include "video/VideoEncoder.h"

#include <array>
#include <cstdint>
#include <vector>

namespace nebulor {

class GifPalette {
public:
    // Colours a palette can hold; the last of its 256 places is kept for "unchanged since the last frame".
    static constexpr int Colours = 255;
    static constexpr std::uint8_t Unchanged = 255;

    // `known`: colours the frames are known to hold, placed before any frame comes.
    explicit GifPalette(const std::vector<std::uint32_t>& known = {});

    // The frame's pixels as places in the palette, `indexLine` bytes a row, and the palette as 256 words
    // 0xAARRGGBB (opaque but for the place kept). Exact where the frame holds at most Colours colours.
    void Map(const VideoFrame& frame, int width, int height, std::uint8_t* indices, std::ptrdiff_t indexLine,
             std::uint32_t* palette);

    // Whether the last frame's palette was exact.
    bool Exact() const { return exact_; }

private:
    // The place of an opaque colour, placing it if there is room; -1 when there is none.
    int Place(std::uint32_t colour);
    bool MapExactly(const VideoFrame& frame, int width, int height, std::uint8_t* indices,
                    std::ptrdiff_t indexLine);
    void MapNearest(const VideoFrame& frame, int width, int height, std::uint8_t* indices,
                    std::ptrdiff_t indexLine);
    void Restart(const std::vector<std::uint32_t>& colours);

    std::vector<std::uint32_t> known_;
    std::vector<std::uint32_t> colours_;           // by place
    std::array<std::uint32_t, 1024> slotColour_{}; // open addressing: colour, or 0 for a free slot
    std::array<std::uint8_t, 1024> slotPlace_{};
    bool exact_ = true;
    std::array<std::uint32_t, 256> first_{}; // the first frame's palette, which the GIF's header holds
    bool lastWasFirst_ = true;
    std::int64_t frames_ = 0;
};

} // namespace nebulor
