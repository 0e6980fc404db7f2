#pragma once

// The teaching view: the run's paths, its bodies in their colours with their names, the close approach that
// halted it, a scale and the time, drawn for the window and for the picture of a run without one.

#include "simulation/IntegrationStep.h"
#include "view/PathRaster.h"
#include "view/PathStore.h"
#include "view/ViewState.h"

#include <QChar>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

class QPainter;

namespace nebulor {

// What the view shows besides the store's bodies and paths.
struct ViewScene {
    QStringList Names;                // names[k - 1] is body k's, as the table has it
    const ClosePairs* Halt = nullptr; // the pairs of the step that halted the run; none while none did
    QChar DecimalSeparator = u'.';    // of the numbers it writes
};

// The tiles of RegionTile x RegionTile pixels of an image of this size that any of the rects touches: a
// region to repaint, built at a cost that does not grow with how the rects overlap.
constexpr int RegionTile = 16;
QRegion TileRegion(const std::vector<QRect>& rects, QSize size);

// A path at least 2 pixels wide at 1:1, a little wider as the zoom grows.
double PathWidth(double zoom);
// A disc's radius in pixels: its own at this zoom, never less than 1.5, so that no body disappears.
double DiscRadius(int32_t radius, double zoom);
// The text's height in pixels for an image this high: larger on a larger image, for a projector.
int TextPixels(QSize image);

// Keeps the paths drawn on a layer of their own between calls, so that the window's ticks only add what
// the run's last steps added. Needs a QGuiApplication (fonts) for the overlay.
class ViewRenderer {
public:
    // The whole view into image, which gives its size: paths (with Sledi), bodies, names, the halt, the
    // scale.
    void Render(QImage& image, const ViewState& state, const PathStore& paths, const ViewScene& scene);

    // Brings the path layer to an image of this size, this state and the store: redrawn whole when any of
    // them changed in what the paths look like (a new run, zoom, pan, frame, colours, size) or when the
    // steps drawn last are no longer held; else only the segments of the steps since, step by step and body
    // by body within each step, so that the layer is the same however the steps were grouped into calls.
    // A whole redraw shows what the store holds now, which after a long run is less than the layer kept.
    // Returns what changed.
    QRegion UpdatePaths(QSize size, const ViewState& state, const PathStore& paths);
    // White with the paths on it, once UpdatePaths has run; plain white without Sledi.
    const QImage& PathLayer() const { return layer_; }
    // Bodies, names, the halt line, the scale and the time, over whatever the painter's device holds.
    void DrawOverlay(QPainter& painter, QSize size, const ViewState& state, const PathStore& paths,
                     const ViewScene& scene) const;
    // Where DrawOverlay would draw, so that a window repaints only that (and the same of the frame before)
    // besides what UpdatePaths changed.
    QRegion OverlayArea(QSize size, const ViewState& state, const PathStore& paths,
                        const ViewScene& scene) const;

private:
    // What the layer was drawn for.
    struct LayerKey {
        QSize Size;
        double Zoom;
        double PanX;
        double PanY;
        bool Trails;
        bool CentreOfMass;
        bool Coloured;
        uint64_t Generation;
        bool operator==(const LayerKey&) const = default;
    };

    // What the overlay draws, in order, and where: worked out once for a state of the run, since a window
    // asks first where it will draw and then draws.
    // The image is the plan's own (Held) or a body's look, both kept until the next plan.
    struct Sprite {
        const QImage* Image;
        QPointF At; // its top left corner
    };
    struct LargeDisc {
        QRectF Box;
        QColor Fill;
        QColor Outline;
        double Ring;
        bool Rim;
    };
    struct BackedText {
        QFont Face;
        QRectF Box;
        QRectF Backing;
        int Flags;
        QString Text;
        QRgb Ink;
    };
    struct Stroke {
        QPointF From;
        QPointF To;
    };
    using Mark = std::variant<Sprite, LargeDisc, BackedText, Stroke>;
    // What the overlay was planned for.
    struct PlanKey {
        QSize Size;
        ViewState State;
        uint64_t Generation;
        int64_t Steps;
        QStringList Names;
        std::vector<ClosePair> Halt;
        QChar DecimalSeparator;
        QFont Font;
    };
    struct Plan {
        std::optional<PlanKey> Key;
        std::vector<Mark> Marks;
        std::deque<QImage> Held; // images that no look keeps: a close pair's discs
        std::vector<QRect> Area;
        std::optional<QRegion> Region; // the area as tiles, once asked for
    };
    // A body as the overlay draws it, which changes only with the names, the colours and the text's size.
    struct Look {
        QColor Fill;
        QColor Outline;
        // The name's image cut to its ink, where that lies in the whole image, and the whole image's width.
        QImage Label;
        QPoint LabelOffset;
        int LabelWidth = 0;
        // Its disc and the rim beneath it at the sixteen places within a pixel, for a disc of this radius.
        double SpriteRadius = -1.0;
        std::array<QImage, 32> Sprites;
    };
    struct LooksKey {
        QStringList Names;
        bool Coloured;
        int BodyCount;
        QFont Font;
        bool operator==(const LooksKey&) const = default;
    };
    // The text's face and measures for an image of a size, which change only with it and the program's font.
    struct Face {
        QFont Font;
        double Ascent;
        double Descent;
        double Height;
        double LineSpacing;
        double AverageCharWidth;
    };

    const Plan& PlanFor(QSize size, const ViewState& state, const PathStore& paths,
                        const ViewScene& scene) const;
    void MakePlan(QSize size, const ViewState& state, const PathStore& paths, const ViewScene& scene) const;
    const Face& FaceFor(QSize size) const;
    std::vector<Look>& LooksFor(const ViewState& state, const PathStore& paths, const ViewScene& scene,
                                const Face& face) const;
    QRect RedrawPaths(const ViewState& state, const PathStore& paths);
    QRegion DrawStepsSince(const ViewState& state, const PathStore& paths);

    // A name with its halo, drawn once and kept: drawing text is slow, and names change seldom.
    const QImage& Label(const QString& name, QRgb ink, const QFont& font) const;

    // A disc as the overlay draws it, its centre a whole number of quarter pixels from a pixel's corner.
    struct DiscKey {
        QRgb Fill;
        QRgb Outline;
        double Radius;
        double Ring;
        int QuarterX;
        int QuarterY;
        bool Rim; // the white rim beneath it only
        bool operator==(const DiscKey&) const = default;
    };
    struct DiscHash {
        std::size_t operator()(const DiscKey& key) const;
    };
    const QImage& Disc(const DiscKey& key) const;

    struct LabelKey {
        QString Name;
        QRgb Ink;
        int Pixels;
        bool operator<(const LabelKey& other) const {
            return std::tie(Name, Ink, Pixels) < std::tie(other.Name, other.Ink, other.Pixels);
        }
    };

    QImage layer_;
    std::optional<LayerKey> key_;
    mutable std::map<LabelKey, QImage> labels_;
    mutable std::unordered_map<DiscKey, QImage, DiscHash> discs_;
    mutable Plan plan_;
    mutable std::optional<std::pair<QFont, int>> faceKey_; // the program's font and the text's pixels
    mutable Face face_;
    mutable std::optional<LooksKey> looksKey_;
    mutable std::vector<Look> looks_;
    mutable qsizetype discPixels_ = 0;
    int64_t drawnTo_ = -1; // the last step whose row is on the layer
    // Where each body's path on the layer ends, which may be a little behind the body; not a number where
    // its next segment begins afresh.
    PerBody<QPointF> ends_{};
    PathRaster raster_;
};

} // namespace nebulor
