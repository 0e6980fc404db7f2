#include "video/GifPalette.h"

#include <algorithm>

namespace nebulor {

namespace {

constexpr std::uint32_t Opaque = 0xFF000000;

const std::uint32_t* Row(const VideoFrame& frame, int y) {
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(frame.Pixels) +
                                                  y * frame.BytesPerLine);
}

std::size_t Slot(std::uint32_t colour) {
    return (colour * 2654435761u) >> 22; // Fibonacci hashing into 1024 slots
}

// Colours reduced to 5 bits a channel, for the palette of a frame of many colours.
constexpr int Levels = 32;
constexpr int Bins = Levels * Levels * Levels;

int Bin(std::uint32_t colour) {
    return static_cast<int>((colour >> 9 & 0x7C00) | (colour >> 6 & 0x03E0) | (colour >> 3 & 0x001F));
}

// Bins of a box of the reduced colour cube, each channel from lo to hi.
struct Box {
    std::array<int, 3> lo{0, 0, 0};
    std::array<int, 3> hi{Levels - 1, Levels - 1, Levels - 1};
    std::uint64_t pixels = 0;

    template <typename Visit> void ForEachBin(Visit&& visit) const {
        for (int r = lo[0]; r <= hi[0]; ++r) {
            for (int g = lo[1]; g <= hi[1]; ++g) {
                for (int b = lo[2]; b <= hi[2]; ++b) {
                    visit(r << 10 | g << 5 | b, std::array<int, 3>{r, g, b});
                }
            }
        }
    }
};

} // namespace

GifPalette::GifPalette(const std::vector<std::uint32_t>& known) : known_(known) {
    Restart(known_);
}

void GifPalette::Restart(const std::vector<std::uint32_t>& colours) {
    colours_.clear();
    slotColour_.fill(0);
    for (const std::uint32_t colour : colours) {
        if (Place(colour | Opaque) < 0) {
            break;
        }
    }
}

int GifPalette::Place(std::uint32_t colour) {
    for (std::size_t slot = Slot(colour);; slot = (slot + 1) % slotColour_.size()) {
        if (slotColour_[slot] == colour) {
            return slotPlace_[slot];
        }
        if (slotColour_[slot] == 0) {
            if (colours_.size() == Colours) {
                return -1;
            }
            slotColour_[slot] = colour;
            slotPlace_[slot] = static_cast<std::uint8_t>(colours_.size());
            colours_.push_back(colour);
            return slotPlace_[slot];
        }
    }
}

bool GifPalette::MapExactly(const VideoFrame& frame, int width, int height, std::uint8_t* indices,
                            std::ptrdiff_t indexLine) {
    // A picture of few colours runs in long rows of one: the last colour's place is kept at hand.
    std::uint32_t last = colours_.empty() ? 0 : colours_.front();
    int lastPlace = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* pixels = Row(frame, y);
        std::uint8_t* places = indices + y * indexLine;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t colour = pixels[x] | Opaque;
            if (colour != last) {
                lastPlace = Place(colour);
                if (lastPlace < 0) {
                    return false;
                }
                last = colour;
            }
            places[x] = static_cast<std::uint8_t>(lastPlace);
        }
    }
    return true;
}

void GifPalette::MapNearest(const VideoFrame& frame, int width, int height, std::uint8_t* indices,
                            std::ptrdiff_t indexLine) {
    // Median cut: the box of the most pixels is cut across its longest side where half its pixels lie, until
    // there are as many boxes as places; a box's colour is the mean of the true colours in it.
    std::vector<std::uint32_t> count(Bins);
    std::vector<std::array<std::uint64_t, 3>> sum(Bins);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* pixels = Row(frame, y);
        for (int x = 0; x < width; ++x) {
            const int bin = Bin(pixels[x]);
            ++count[bin];
            sum[bin][0] += pixels[x] >> 16 & 0xFF;
            sum[bin][1] += pixels[x] >> 8 & 0xFF;
            sum[bin][2] += pixels[x] & 0xFF;
        }
    }
    std::vector<Box> boxes(1);
    boxes[0].pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    while (boxes.size() < Colours) {
        Box* widest = nullptr;
        for (Box& box : boxes) {
            const bool splittable = box.lo != box.hi;
            if (splittable && (widest == nullptr || box.pixels > widest->pixels)) {
                widest = &box;
            }
        }
        if (widest == nullptr || widest->pixels == 0) {
            break;
        }
        int axis = 0;
        for (int channel = 1; channel < 3; ++channel) {
            if (widest->hi[channel] - widest->lo[channel] > widest->hi[axis] - widest->lo[axis]) {
                axis = channel;
            }
        }
        std::vector<std::uint64_t> along(Levels);
        widest->ForEachBin([&](int bin, const std::array<int, 3>& at) { along[at[axis]] += count[bin]; });
        std::uint64_t below = 0;
        int cut = widest->lo[axis];
        while (cut < widest->hi[axis] - 1 && (below + along[cut]) * 2 < widest->pixels) {
            below += along[cut++];
        }
        below += along[cut];
        Box upper = *widest;
        widest->hi[axis] = cut;
        upper.lo[axis] = cut + 1;
        upper.pixels = widest->pixels - below;
        widest->pixels = below;
        boxes.push_back(upper);
    }
    std::vector<std::uint8_t> place(Bins);
    colours_.clear();
    for (const Box& box : boxes) {
        std::array<std::uint64_t, 3> total{};
        std::uint64_t pixels = 0;
        box.ForEachBin([&](int bin, const std::array<int, 3>&) {
            place[bin] = static_cast<std::uint8_t>(colours_.size());
            pixels += count[bin];
            for (int channel = 0; channel < 3; ++channel) {
                total[channel] += sum[bin][channel];
            }
        });
        const auto mean = [&](int channel) {
            return pixels == 0 ? 0u : static_cast<std::uint32_t>((total[channel] + pixels / 2) / pixels);
        };
        colours_.push_back(Opaque | mean(0) << 16 | mean(1) << 8 | mean(2));
    }
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* pixels = Row(frame, y);
        std::uint8_t* places = indices + y * indexLine;
        for (int x = 0; x < width; ++x) {
            places[x] = place[Bin(pixels[x])];
        }
    }
}

void GifPalette::Map(const VideoFrame& frame, int width, int height, std::uint8_t* indices,
                     std::ptrdiff_t indexLine, std::uint32_t* palette) {
    // The places kept so far; else the known colours and this frame's; else this frame's alone; else near.
    exact_ = MapExactly(frame, width, height, indices, indexLine);
    if (!exact_) {
        Restart(known_);
        exact_ = MapExactly(frame, width, height, indices, indexLine);
    }
    if (!exact_) {
        Restart({});
        exact_ = MapExactly(frame, width, height, indices, indexLine);
    }
    if (!exact_) {
        MapNearest(frame, width, height, indices, indexLine);
    }
    // Places not taken repeat the first colour: a place that no pixel uses must not read as transparent.
    const std::uint32_t filler = colours_.empty() ? Opaque : colours_.front();
    for (int place = 0; place < 256; ++place) {
        palette[place] = place < static_cast<int>(colours_.size()) ? colours_[place] : filler;
    }
    palette[Unchanged] = 0; // transparent: the encoder marks with it what the last frame already shows
    // FFmpeg's encoder stores only the change from the last frame, place by place, when a frame's palette is
    // the first frame's; after a frame of another palette the places mean other colours, so the first
    // palette must not come back. A second transparent word keeps it apart.
    const bool first = std::equal(palette, palette + 256, first_.begin());
    if (frames_ == 0) {
        std::copy(palette, palette + 256, first_.begin());
    } else if (first && !lastWasFirst_) {
        palette[Unchanged] = 1;
    }
    lastWasFirst_ = frames_ == 0 || (first && lastWasFirst_);
    ++frames_;
    if (!exact_) {
        Restart(known_);
    }
}

} // namespace nebulor
