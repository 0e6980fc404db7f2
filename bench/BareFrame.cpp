// The bare frame: a Qt Widgets window that does what an animation frame needs and nothing else. Every
// 20 ms it moves 25 figures of 16 x 16 pixels on a 1920 x 1080 32-bit image and repaints only the
// rectangles that changed. What this window costs is the floor that the program's frame is measured
// against (bench/frame_cost.sh).
//
//   bare_frame [WIDTH HEIGHT]

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int Figures = 25;
constexpr int FigureSize = 16;
constexpr int TickMilliseconds = 20;

class BareFrame : public QWidget {
public:
    BareFrame(int width, int height) : image_(width, height, QImage::Format_RGB32) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setWindowTitle(QStringLiteral("bare frame"));
        resize(width, height);
        image_.fill(Qt::white);
        // Rings around the centre, the inner ones faster, as planets go round a star.
        for (int f = 0; f < Figures; ++f) {
            orbits_[f] = {60.0 + 16.0 * f, 2 * std::numbers::pi * f / Figures, 0.2 / (1 + 0.1 * f)};
            places_[f] = Place(f);
            Fill(places_[f], Qt::blue);
        }
        connect(&timer_, &QTimer::timeout, this, &BareFrame::Tick);
        timer_.start(TickMilliseconds);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        for (const QRect& rect : event->region()) {
            painter.drawImage(rect.topLeft(), image_, rect);
        }
    }

private:
    struct Orbit {
        double radius;
        double angle;
        double step; // radians a tick
    };

    QRect Place(int f) const {
        const Orbit& o = orbits_[f];
        const QPoint centre(image_.width() / 2 + std::lround(o.radius * std::cos(o.angle)),
                            image_.height() / 2 - std::lround(o.radius * std::sin(o.angle)));
        return {centre - QPoint(FigureSize / 2, FigureSize / 2), QSize(FigureSize, FigureSize)};
    }

    void Fill(const QRect& rect, QColor colour) {
        const QRgb pixel = colour.rgb();
        const QRect clipped = rect & image_.rect();
        for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
            std::fill(line + clipped.left(), line + clipped.right() + 1, pixel);
        }
    }

    void Tick() {
        for (int f = 0; f < Figures; ++f) {
            orbits_[f].angle += orbits_[f].step;
            const QRect to = Place(f);
            Fill(places_[f], Qt::white);
            Fill(to, Qt::blue);
            update(places_[f]);
            update(to);
            places_[f] = to;
        }
    }

    QImage image_;
    std::array<Orbit, Figures> orbits_{};
    std::array<QRect, Figures> places_{};
    QTimer timer_;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
    BareFrame frame(width, height);
    frame.move(0, 0);
    frame.show();
    return QApplication::exec();
}
