#include "view/PathRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace nebulor {

namespace {

// The segment cut to lie within [low, high] along one axis (x when `alongX`); false when nothing is left. An
// end beyond a bound is put on it exactly, and only the other coordinate is interpolated, so that ends far
// away (1e300) still leave a line where it crosses the image.
bool ClipAxis(QPointF& a, QPointF& b, bool alongX, double low, double high) {
    const auto along = [&](const QPointF& p) { return alongX ? p.x() : p.y(); };
    const auto across = [&](const QPointF& p) { return alongX ? p.y() : p.x(); };
    const auto make = [&](double at, double other) {
        return alongX ? QPointF(at, other) : QPointF(other, at);
    };
    if ((along(a) < low && along(b) < low) || (along(a) > high && along(b) > high)) {
        return false;
    }
    const auto cut = [&](QPointF& end, const QPointF& other, double bound) {
        const double share = (bound - along(other)) / (along(end) - along(other));
        end = make(bound, across(other) + share * (across(end) - across(other)));
    };
    for (QPointF* end : {&a, &b}) {
        const QPointF& other = end == &a ? b : a;
        if (along(*end) < low) {
            cut(*end, other, low);
        } else if (along(*end) > high) {
            cut(*end, other, high);
        }
    }
    return true;
}

bool Clip(QPointF& a, QPointF& b, double left, double top, double right, double bottom) {
    return ClipAxis(a, b, true, left, right) && ClipAxis(a, b, false, top, bottom) && std::isfinite(a.x()) &&
           std::isfinite(a.y()) && std::isfinite(b.x()) && std::isfinite(b.y());
}

// How far a segment goes on past its ends, in parts of its half extent across.
constexpr double CapShare = 0.5;

// 65536 / n rounded, for n from 1 to 255: a division by n becomes a product and a shift.
constexpr std::array<int, 256> Reciprocals = [] {
    std::array<int, 256> reciprocals{};
    for (int n = 1; n < 256; ++n) {
        reciprocals[n] = (65536 + n / 2) / n;
    }
    return reciprocals;
}();

// The pixel under `mark` gets `coverage` (1..255) of `colour`, for `body`: blended once for a body that has
// not covered it yet; for one that has, blended anew from what lay beneath, so that the larger coverage
// counts and not the sum.
inline void Deposit(QRgb& pixel, uint16_t& mark, int coverage, int body, QRgb colour) {
    const int owner = mark >> 8;
    const int before = mark & 0xFF;
    if (owner == body && coverage <= before) {
        return;
    }
    mark = static_cast<uint16_t>(body << 8 | coverage);
    // Wholly covered, as most of a line is: the colour itself, whatever lay beneath.
    if (coverage == 255) {
        pixel = colour;
        return;
    }
    const QRgb old = pixel;
    if (owner != body) {
        // Each channel (old * keep + colour * coverage + 127) / 255, red and blue side by side in one word:
        // every sum is below 65536 - 256, where x / 255 is (x + 1 + x / 256) / 256.
        const auto keep = static_cast<uint32_t>(255 - coverage);
        const auto share = static_cast<uint32_t>(coverage);
        uint32_t redBlue = (old & 0xFF00FFU) * keep + (colour & 0xFF00FFU) * share + 0x7F007FU;
        uint32_t green = (old >> 8 & 0xFFU) * keep + (colour >> 8 & 0xFFU) * share + 0x7FU;
        redBlue = (redBlue + 0x10001U + (redBlue >> 8 & 0xFF00FFU)) >> 8 & 0xFF00FFU;
        green = (green + 1U + (green >> 8)) >> 8;
        pixel = 0xFF000000U | redBlue | green << 8;
        return;
    }
    const int r = qRed(colour);
    const int g = qGreen(colour);
    const int b = qBlue(colour);
    // The pixel holds what lay beneath blended with `before` of the colour; blending it with `coverage`
    // instead leaves the colour's difference to what lay beneath shrunk by (255 - coverage) / (255 - before).
    const int shrink = (255 - coverage) * Reciprocals[255 - before]; // in 65536ths, at most 65536
    const auto channel = [&](int from, int to) { return to + (((from - to) * shrink + 32768) >> 16); };
    pixel = qRgb(channel(qRed(old), r), channel(qGreen(old), g), channel(qBlue(old), b));
}

} // namespace

void PathRaster::Begin(QImage& image) {
    pixels_ = reinterpret_cast<QRgb*>(image.bits());
    width_ = image.width();
    height_ = image.height();
    stride_ = image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    marks_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_), 0);
    queued_ = 0;
    changed_.fill(QRect());
}

void PathRaster::Queue(int body, const QPointF& start, const QPointF& end, QRgb colour, double width) {
    if (queued_ == QueueLength) {
        DrawQueued(queue_[queueFirst_]);
        queueFirst_ = (queueFirst_ + 1) % QueueLength;
        --queued_;
    }
    Queued& segment = queue_[(queueFirst_ + queued_) % QueueLength];
    segment = {body, start, end, colour, width};
    ++queued_;
    Fetch(segment);
}

void PathRaster::Flush() {
    for (; queued_ > 0; --queued_) {
        DrawQueued(queue_[queueFirst_]);
        queueFirst_ = (queueFirst_ + 1) % QueueLength;
    }
}

QRect PathRaster::TakeChanged(int body) {
    return std::exchange(changed_[static_cast<std::size_t>(body)], QRect());
}

void PathRaster::DrawQueued(const Queued& segment) {
    QRect& changed = changed_[static_cast<std::size_t>(segment.Body)];
    changed |= DrawSegment(segment.Body, segment.Start, segment.End, segment.Colour, segment.Width);
}

namespace {

// Asks for the cache lines from first to last, which are a line or two apart at most.
template <typename T> void FetchSpan(const T* first, const T* last) {
    constexpr std::uintptr_t Line = 64;
    __builtin_prefetch(first, 1);
    if (reinterpret_cast<std::uintptr_t>(first) / Line != reinterpret_cast<std::uintptr_t>(last) / Line) {
        __builtin_prefetch(last, 1);
    }
}

} // namespace

void PathRaster::Fetch(const Queued& segment) const {
    const QPointF& a = segment.Start;
    const QPointF& b = segment.End;
    const double reach = segment.Width + 2.0;
    const double left = std::max(0.0, std::min(a.x(), b.x()) - reach);
    const double right = std::min(width_ - 1.0, std::max(a.x(), b.x()) + reach);
    const double top = std::max(0.0, std::min(a.y(), b.y()) - reach);
    const double bottom = std::min(height_ - 1.0, std::max(a.y(), b.y()) + reach);
    // A long segment (or one with an end that is no number) is left to be fetched as it is drawn.
    constexpr double Farthest = 32.0;
    if (!(right >= left && bottom >= top && right - left <= Farthest && bottom - top <= Farthest)) {
        return;
    }
    const auto x0 = static_cast<std::size_t>(left);
    const auto x1 = static_cast<std::size_t>(right);
    for (auto y = static_cast<std::size_t>(top); y <= static_cast<std::size_t>(bottom); ++y) {
        const std::size_t row = y * static_cast<std::size_t>(stride_);
        FetchSpan(pixels_ + row + x0, pixels_ + row + x1);
        FetchSpan(marks_.data() + row + x0, marks_.data() + row + x1);
    }
}

QRect PathRaster::DrawSegment(int body, const QPointF& start, const QPointF& end, QRgb colour, double width) {
    if (!std::isfinite(start.x()) || !std::isfinite(start.y()) || !std::isfinite(end.x()) ||
        !std::isfinite(end.y())) {
        return {};
    }
    // Cut to a little more than the image, so that what is drawn needs no large coordinates.
    const double reach = width + 2.0;
    QPointF a = start;
    QPointF b = end;
    const auto inside = [&](const QPointF& p) {
        return p.x() >= -reach && p.x() <= width_ + reach && p.y() >= -reach && p.y() <= height_ + reach;
    };
    if (!(inside(a) && inside(b)) && !Clip(a, b, -reach, -reach, width_ + reach, height_ + reach)) {
        return {};
    }
    const bool steep = std::fabs(b.y() - a.y()) > std::fabs(b.x() - a.x());
    // Walked along the major axis from its lower end; `along` and `across` name the two axes.
    double alongA = steep ? a.y() : a.x();
    double alongB = steep ? b.y() : b.x();
    double acrossA = steep ? a.x() : a.y();
    double acrossB = steep ? b.x() : b.y();
    if (alongB < alongA) {
        std::swap(alongA, alongB);
        std::swap(acrossA, acrossB);
    }
    const double major = alongB - alongA;
    if (!(major > 0.0)) {
        return {};
    }
    const double slope = (acrossB - acrossA) / major;
    // Half the line's extent along the minor axis: the width over the cosine of its angle.
    const double half = width / 2 * std::sqrt(1.0 + slope * slope);
    const int alongLimit = steep ? height_ : width_;
    const int acrossLimit = steep ? width_ : height_;
    // Whole pixels from here on: the coordinates lie within a few widths of the image, so a shift makes
    // them positive and truncation a floor.
    constexpr double Shift = 1 << 20;
    const auto floorOf = [&](double value) {
        return static_cast<int>(value + Shift) - static_cast<int>(Shift);
    };
    // The columns (or rows) whose centres lie in [alongA - cap, alongB + cap): from ceil(alongA - cap - 1/2)
    // on. The line goes on a little past its ends, so that where a path turns from one major axis to the
    // other the two square ends overlap instead of leaving a notch.
    const double cap = half * CapShare;
    const int first = std::max(0, -floorOf(0.5 - alongA + cap));
    const int last = std::min(alongLimit - 1, -floorOf(0.5 - alongB - cap) - 1);
    if (first > last) {
        return {};
    }
    int low = acrossLimit;
    int high = -1;
    const auto coverageOf = [](double share) { return static_cast<int>(share * 255.0 + 0.5); };
    // Held here, so that the stores into the pixels do not make the compiler fetch them again each time.
    QRgb* const pixels = pixels_;
    uint16_t* const marks = marks_.data();
    const std::size_t alongStep = steep ? static_cast<std::size_t>(stride_) : 1;
    const std::size_t acrossStep = steep ? 1 : static_cast<std::size_t>(stride_);
    // A pixel wholly inside the line and already wholly this body's stays as it is.
    const auto solid = static_cast<uint16_t>(body << 8 | 0xFF);
    const auto edge = [&](std::size_t index, double share) {
        const int coverage = coverageOf(share);
        if (coverage > 0) {
            Deposit(pixels[index], marks[index], coverage, body, colour);
        }
    };
    for (int along = first; along <= last; ++along) {
        const double centre = acrossA + slope * (along + 0.5 - alongA);
        const double top = centre - half;
        const double bottom = centre + half;
        const int topPixel = floorOf(top);
        const int bottomPixel = floorOf(bottom);
        const int nearest = std::max(0, topPixel);
        const int farthest = std::min(acrossLimit - 1, bottomPixel);
        low = std::min(low, nearest);
        high = std::max(high, farthest);
        if (nearest > farthest) {
            continue;
        }
        const std::size_t row = along * alongStep;
        // Whole pixels inside the line, a share at its two edges.
        if (topPixel == bottomPixel) {
            edge(row + nearest * acrossStep, bottom - top);
            continue;
        }
        int across = nearest;
        if (across == topPixel) {
            edge(row + across * acrossStep, topPixel + 1.0 - top);
            ++across;
        }
        const int lastSolid = std::min(farthest, bottomPixel - 1);
        for (std::size_t index = row + across * acrossStep; across <= lastSolid;
             ++across, index += acrossStep) {
            if (marks[index] != solid) {
                marks[index] = solid;
                pixels[index] = colour;
            }
        }
        if (across <= farthest) {
            edge(row + across * acrossStep, bottom - bottomPixel);
        }
    }
    if (low > high) {
        return {};
    }
    return steep ? QRect(QPoint(low, first), QPoint(high, last))
                 : QRect(QPoint(first, low), QPoint(last, high));
}

} // namespace nebulor
