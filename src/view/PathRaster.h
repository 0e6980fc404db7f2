#pragma once

// Thick antialiased lines for the paths, drawn straight into an image's pixels. A redraw of every path
// after a long run has to take a few tens of milliseconds, which stroking with QPainter (several
// microseconds per antialiased segment two pixels wide) cannot give.

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRgb>

#include <array>
#include <cstdint>
#include <vector>

namespace nebulor {

// Each pixel's coverage is the share of it that the line covers, column by column (or row by row where the
// line is steep), so a line w pixels wide puts w pixels' worth of ink across itself at any angle. A pixel
// that one body's path covers more than once takes the largest coverage, not the sum, so joints and overlaps
// of a path look like one stroke; the result depends only on the order of the segments, not on how they are
// grouped into calls.
class PathRaster {
public:
    // Draws on image from now on (Format_RGB32, or another 32-bit format without alpha), as it stands: what
    // lies beneath is blended with, and nothing has been drawn by any body yet.
    void Begin(QImage& image);

    // The segment from start to end in image coordinates, for body 1..255 in its colour, width pixels wide.
    // The ends are cut square, so consecutive segments meet without overlapping. A segment with an
    // end that is not finite draws nothing. Returns the pixels it may have changed.
    QRect DrawSegment(int body, const QPointF& start, const QPointF& end, QRgb colour, double width);

    // The same segment, drawn a few segments later, in the order queued: its pixels are asked of memory now
    // and have arrived by the time it is drawn. A path comes back to a place after thousands of other
    // segments, so its pixels are seldom in the cache, and waiting for them one after another costs more than
    // all the rest. What a body's segments changed gathers until TakeChanged.
    void Queue(int body, const QPointF& start, const QPointF& end, QRgb colour, double width);
    // Draws every segment still queued.
    void Flush();
    // The pixels that body's segments drawn since the last call may have changed.
    QRect TakeChanged(int body);

private:
    struct Queued {
        int Body;
        QPointF Start;
        QPointF End;
        QRgb Colour;
        double Width;
    };
    static constexpr int QueueLength = 8;

    void Fetch(const Queued& segment) const;
    void DrawQueued(const Queued& segment);

    QRgb* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    qsizetype stride_ = 0; // pixels per row
    // For each pixel, the body whose path last covered it (high byte, 0 for none) and how much of the pixel
    // that path covers (low byte, 0 to 255): one load tells whether a deposit changes anything.
    std::vector<uint16_t> marks_;
    std::array<Queued, QueueLength> queue_{};
    int queueFirst_ = 0;
    int queued_ = 0;
    std::array<QRect, 256> changed_{};
};

} // namespace nebulor
