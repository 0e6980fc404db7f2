#include "view/ViewRenderer.h"

#include "view/Palette.h"
#include "view/ViewTexts.h"
#include "view/ViewTransform.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace nebulor {

namespace {

// The close approach's red, as the surface paints the pair, and a darker red for the line that tells of it.
constexpr QRgb HaltRed = 0xFFFF0000;
constexpr QRgb HaltTextRed = 0xFFB00020;
constexpr QRgb ScaleInk = 0xFF202020;
// Behind a text: the paths still show through, a little.
constexpr QRgb TextBacking = 0xDCFFFFFF;
// Room around a name's text in its image, for the halo.
constexpr int LabelPad = 2;
// A disc larger than this many pixels across covers any image anyway.
constexpr double LargestDisc = 1e5;
// The white rim around a disc's outline, in pixels.
constexpr double DiscRim = 1.5;
// Discs up to this radius (ring included) are drawn once and kept as images: drawing an antialiased outline
// is slow, and every tick draws every disc again.
constexpr double LargestSprite = 48.0;
// The kept discs' pixels at most (16 MiB).
constexpr qsizetype SpritePixels = qsizetype{1} << 22;
// How much straighter than its estimated length a bridge over a dropped stretch must be (see BridgeFits).
constexpr double StraightEnough = 0.95;

double Length(const Vector2& a, const Vector2& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Where a body's path jumps over a stretch the store dropped, a straight line stands for what it left out
// when the body went nearly straight: the line is almost as long as the body's speed at both ends makes the
// way it went. Around an orbit the way is far longer than the line, which would cut across the picture.
bool BridgeFits(const Vector2* before, const Vector2& last, const Vector2& next, const Vector2* after,
                int64_t steps) {
    double speed = 0.0;
    int speeds = 0;
    if (before != nullptr) {
        speed += Length(*before, last);
        ++speeds;
    }
    if (after != nullptr) {
        speed += Length(next, *after);
        ++speeds;
    }
    if (speeds == 0) {
        return false;
    }
    const double way = speed / speeds * static_cast<double>(steps);
    return std::isfinite(way) && Length(last, next) >= StraightEnough * way;
}

// Draws the segments of every body between rows of the store, the rows' bodies in the view's frame. A body
// that moved less than its disc's radius (1 to 4 pixels) since the end of its last segment waits for its next
// step: a run's steps are often a pixel or less, and a tick of a hundred of them would otherwise cost a
// hundred short segments a body, each with its ends drawn twice. Whether a step is drawn depends only on the
// steps before it, so the layer is the same however the steps come in calls; the part not yet drawn lies
// under the body's disc. Seen from a chord 4 pixels long, an orbit 50 pixels across is 0.08 pixels away.
class PathPainter {
public:
    // Queued segments (a tick's, scattered over the picture) have their pixels fetched ahead; a whole path
    // drawn at once is at hand anyway.
    PathPainter(const ViewState& state, QSize size, const PathStore& paths, PathRaster& raster,
                PerBody<QPointF>& ends, bool queued)
        : state_(state), transform_(state, size), stride_(paths.Stride()), width_(PathWidth(state.Zoom)),
          raster_(raster), ends_(ends), queued_(queued) {
        for (int body = 1; body < stride_; ++body) {
            colours_[body] = BodyColour(body, state.Names).rgb();
            const double least = std::clamp(DiscRadius(paths.Radius(body), state.Zoom), 1.0, 4.0);
            leastSquared_[body] = least * least;
        }
    }

    Vector2 Point(const Vector2* row, int body) const { return InFrame(state_, row[body], row[0]); }

    void Segments(const Vector2* from, const Vector2* to) {
        for (int body = 1; body < stride_; ++body) {
            Segment(body, Point(from, body), Point(to, body));
        }
    }

    // Queued on the raster, which draws it a little later; what it changed is taken from there.
    void Segment(int body, const Vector2& from, const Vector2& to) {
        const QPointF end = transform_.ToImage(to);
        QPointF& start = ends_[body];
        if (!Finite(start)) {
            start = transform_.ToImage(from);
        }
        if (!Finite(end) || !Finite(start)) {
            start = end;
            return;
        }
        const QPointF way = end - start;
        if (way.x() * way.x() + way.y() * way.y() < leastSquared_[body]) {
            return;
        }
        if (queued_) {
            raster_.Queue(body, start, end, colours_[body], width_);
        } else {
            raster_.DrawSegment(body, start, end, colours_[body], width_);
        }
        start = end;
    }

    // The body's path breaks here: its next segment begins where that step left it.
    void Break(int body) { ends_[body] = Unknown(); }

    static QPointF Unknown() { return {std::nan(""), std::nan("")}; }

private:
    static bool Finite(const QPointF& point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }

    const ViewState& state_;
    ViewTransform transform_;
    int stride_;
    double width_;
    PathRaster& raster_;
    PerBody<QPointF>& ends_;
    bool queued_;
    PerBody<QRgb> colours_{};
    PerBody<double> leastSquared_{}; // the shortest segment drawn, squared
};

QColor Colour(QRgb rgba) {
    return QColor::fromRgba(rgba);
}

// A disc in its colour with its outline, and a ring of its colour around it when ring is not 0; or, with
// rim, only the white rim that goes around its outline beneath every disc, which sets a body apart from its
// own path (of its colour too) and from the body next to it.
void PaintDisc(QPainter& painter, const QRectF& box, const QColor& fill, const QColor& outline, double ring,
               bool rim) {
    if (rim) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(box.adjusted(-DiscRim, -DiscRim, DiscRim, DiscRim));
        return;
    }
    painter.setPen(QPen(outline, 1.0));
    painter.setBrush(fill);
    painter.drawEllipse(box);
    if (ring > 0) {
        painter.setPen(QPen(fill, 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box.adjusted(-ring, -ring, ring, ring));
    }
}

// Half a disc's image, less its middle pixel: room for the disc, its ring and the antialiasing around them.
int SpriteReach(double radius, double ring) {
    return static_cast<int>(std::ceil(radius + ring)) + 3;
}

// The smallest rectangle that holds every pixel of the image that is not wholly clear.
QRect InkBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

QFont TextFont(QSize size) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(TextPixels(size));
    return font;
}

} // namespace

QRegion TileRegion(const std::vector<QRect>& rects, QSize size) {
    const int columns = (size.width() + RegionTile - 1) / RegionTile;
    const int rows = (size.height() + RegionTile - 1) / RegionTile;
    if (columns <= 0 || rows <= 0) {
        return {};
    }
    std::vector<uint8_t> tiles(static_cast<std::size_t>(columns) * rows);
    const QRect image(QPoint(0, 0), size);
    int firstRow = rows;
    int lastRow = -1;
    for (const QRect& rect : rects) {
        const QRect inside = rect & image;
        if (inside.isEmpty()) {
            continue;
        }
        firstRow = std::min(firstRow, inside.top() / RegionTile);
        lastRow = std::max(lastRow, inside.bottom() / RegionTile);
        for (int row = inside.top() / RegionTile; row <= inside.bottom() / RegionTile; ++row) {
            uint8_t* line = tiles.data() + static_cast<std::size_t>(row) * columns;
            std::fill(line + inside.left() / RegionTile, line + inside.right() / RegionTile + 1, uint8_t{1});
        }
    }
    // Each row's runs of tiles, in the order and form that QRegion::setRects takes without further work.
    std::vector<QRect> runs;
    for (int row = firstRow; row <= lastRow; ++row) {
        const uint8_t* line = tiles.data() + static_cast<std::size_t>(row) * columns;
        for (int column = 0; column < columns;) {
            if (line[column] == 0) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns && line[column] != 0) {
                ++column;
            }
            runs.push_back(QRect(QPoint(first * RegionTile, row * RegionTile),
                                 QPoint(column * RegionTile - 1, row * RegionTile + RegionTile - 1)) &
                           image);
        }
    }
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

double PathWidth(double zoom) {
    return std::clamp(2.0 * std::sqrt(std::sqrt(zoom)), 2.0, 4.0);
}

double DiscRadius(int32_t radius, double zoom) {
    return std::clamp(radius * zoom, 1.5, LargestDisc);
}

int TextPixels(QSize image) {
    return std::clamp(image.height() / 60, 12, 32);
}

QRegion ViewRenderer::UpdatePaths(QSize size, const ViewState& state, const PathStore& paths) {
    const LayerKey key{size,         state.Zoom,         state.Pan.x, state.Pan.y,
                       state.Trails, state.CentreOfMass, state.Names, paths.Generation()};
    if (!key_ || *key_ != key) {
        if (layer_.size() != size) {
            layer_ = QImage(size, QImage::Format_RGB32);
        }
        key_ = key;
        return RedrawPaths(state, paths);
    }
    if (!state.Trails || drawnTo_ == paths.Steps()) {
        return {};
    }
    return DrawStepsSince(state, paths);
}

QRect ViewRenderer::RedrawPaths(const ViewState& state, const PathStore& paths) {
    layer_.fill(Qt::white);
    raster_.Begin(layer_);
    drawnTo_ = paths.Steps();
    if (!state.Trails || layer_.isNull()) {
        return layer_.rect();
    }
    const int stride = paths.Stride();
    const std::vector<PathPiece> pieces = paths.Pieces();
    ends_.fill(PathPainter::Unknown());
    PathPainter painter(state, layer_.size(), paths, raster_, ends_, false);
    // Body by body, which keeps each path's pixels at hand while it is drawn; a body drawn later lies over
    // one drawn earlier.
    for (int body = 1; body < stride; ++body) {
        const Vector2* before = nullptr; // the row before `last`, in the same stretch
        const Vector2* last = nullptr;
        int64_t lastStep = 0;
        for (const PathPiece& piece : pieces) {
            if (piece.Rows == 0) {
                continue;
            }
            const Vector2* first = piece.Points;
            if (last != nullptr) {
                const Vector2 from = painter.Point(last, body);
                const Vector2 to = painter.Point(first, body);
                if (piece.FirstStep == lastStep + 1) {
                    painter.Segment(body, from, to);
                } else {
                    const Vector2 beforeFrom = before != nullptr ? painter.Point(before, body) : Vector2{};
                    const Vector2 afterTo = piece.Rows > 1 ? painter.Point(first + stride, body) : Vector2{};
                    if (BridgeFits(before != nullptr ? &beforeFrom : nullptr, from, to,
                                   piece.Rows > 1 ? &afterTo : nullptr, piece.FirstStep - lastStep)) {
                        painter.Segment(body, from, to);
                    } else {
                        painter.Break(body);
                    }
                }
            }
            Vector2 previous = painter.Point(first, body);
            for (int row = 1; row < piece.Rows; ++row) {
                const Vector2 next = painter.Point(first + static_cast<std::ptrdiff_t>(row) * stride, body);
                painter.Segment(body, previous, next);
                previous = next;
            }
            last = first + static_cast<std::ptrdiff_t>(piece.Rows - 1) * stride;
            before = piece.Rows > 1 ? last - stride : nullptr;
            lastStep = piece.FirstStep + piece.Rows - 1;
        }
    }
    return layer_.rect();
}

QRegion ViewRenderer::DrawStepsSince(const ViewState& state, const PathStore& paths) {
    const std::vector<PathPiece> pieces = paths.Pieces();
    // The stretch that holds the last step drawn; every one after it must follow on without a gap.
    auto piece = std::find_if(pieces.begin(), pieces.end(), [&](const PathPiece& p) {
        return p.FirstStep <= drawnTo_ && drawnTo_ < p.FirstStep + p.Rows;
    });
    if (piece == pieces.end()) {
        return RedrawPaths(state, paths);
    }
    for (auto next = piece + 1; next != pieces.end(); ++next) {
        if (next->FirstStep != (next - 1)->FirstStep + (next - 1)->Rows) {
            return RedrawPaths(state, paths);
        }
    }
    const int stride = paths.Stride();
    PathPainter painter(state, layer_.size(), paths, raster_, ends_, true);
    // Body by body: a tick's bodies lie far apart, and the box around them all would be most of the window.
    PerBody<QRect> changed{};
    const Vector2* last = piece->Points + static_cast<std::ptrdiff_t>(drawnTo_ - piece->FirstStep) * stride;
    int row = static_cast<int>(drawnTo_ - piece->FirstStep) + 1;
    for (; piece != pieces.end(); ++piece, row = 0) {
        for (; row < piece->Rows; ++row) {
            const Vector2* next = piece->Points + static_cast<std::ptrdiff_t>(row) * stride;
            painter.Segments(last, next);
            last = next;
        }
    }
    raster_.Flush();
    for (int body = 1; body < stride; ++body) {
        changed[body] = raster_.TakeChanged(body);
    }
    drawnTo_ = paths.Steps();
    return TileRegion(std::vector<QRect>(changed.begin() + 1, changed.begin() + stride), layer_.size());
}

void ViewRenderer::Render(QImage& image, const ViewState& state, const PathStore& paths,
                          const ViewScene& scene) {
    UpdatePaths(image.size(), state, paths);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, layer_);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    DrawOverlay(painter, image.size(), state, paths, scene);
}

void ViewRenderer::DrawOverlay(QPainter& painter, QSize size, const ViewState& state, const PathStore& paths,
                               const ViewScene& scene) const {
    const Plan& plan = PlanFor(size, state, paths, scene);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(face_.Font);
    for (const Mark& mark : plan.Marks) {
        if (const auto* sprite = std::get_if<Sprite>(&mark)) {
            painter.drawImage(sprite->At, *sprite->Image);
        } else if (const auto* disc = std::get_if<LargeDisc>(&mark)) {
            PaintDisc(painter, disc->Box, disc->Fill, disc->Outline, disc->Ring, disc->Rim);
        } else if (const auto* text = std::get_if<BackedText>(&mark)) {
            painter.setFont(text->Face);
            painter.fillRect(text->Backing, Colour(TextBacking));
            painter.setPen(Colour(text->Ink));
            painter.drawText(text->Box, text->Flags, text->Text);
        } else if (const auto* stroke = std::get_if<Stroke>(&mark)) {
            painter.setPen(QPen(Colour(ScaleInk), 2.0, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(stroke->From, stroke->To);
        }
    }
    painter.restore();
}

QRegion ViewRenderer::OverlayArea(QSize size, const ViewState& state, const PathStore& paths,
                                  const ViewScene& scene) const {
    const Plan& plan = PlanFor(size, state, paths, scene);
    if (!plan.Region) {
        plan_.Region = TileRegion(plan.Area, size);
    }
    return *plan.Region;
}

std::size_t ViewRenderer::DiscHash::operator()(const DiscKey& key) const {
    std::size_t hash = std::hash<double>()(key.Radius);
    for (const std::size_t part : {std::size_t{key.Fill}, std::size_t{key.Outline},
                                   std::hash<double>()(key.Ring), static_cast<std::size_t>(key.QuarterX),
                                   static_cast<std::size_t>(key.QuarterY), std::size_t{key.Rim}}) {
        hash = hash * 0x9E3779B97F4A7C15ULL + part;
    }
    return hash;
}

const QImage& ViewRenderer::Disc(const DiscKey& key) const {
    const auto found = discs_.find(key);
    if (found != discs_.end()) {
        return found->second;
    }
    // The bodies of a scene at a few zooms and the sixteen places within a pixel: never without bound.
    const int reach = SpriteReach(key.Radius, key.Ring);
    const qsizetype pixels = qsizetype{2 * reach + 1} * (2 * reach + 1);
    if (discPixels_ + pixels > SpritePixels) {
        discs_.clear();
        discPixels_ = 0;
    }
    discPixels_ += pixels;
    QImage sprite(2 * reach + 1, 2 * reach + 1, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF at(reach + key.QuarterX / 4.0, reach + key.QuarterY / 4.0);
    const double r = key.Radius;
    PaintDisc(painter, QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), QColor::fromRgba(key.Fill),
              QColor::fromRgba(key.Outline), key.Ring, key.Rim);
    painter.end();
    return discs_.emplace(key, std::move(sprite)).first->second;
}

const QImage& ViewRenderer::Label(const QString& name, QRgb ink, const QFont& font) const {
    const LabelKey key{name, ink, font.pixelSize()};
    const auto found = labels_.find(key);
    if (found != labels_.end()) {
        return found->second;
    }
    // The few names of a scene, in the colours and sizes in use: a handful, but never without bound.
    if (labels_.size() >= 4 * MaxBodies) {
        labels_.clear();
    }
    const QFontMetricsF metrics(font);
    QImage label(static_cast<int>(std::ceil(metrics.horizontalAdvance(name))) + 2 * LabelPad,
                 static_cast<int>(std::ceil(metrics.height())) + 2 * LabelPad,
                 QImage::Format_ARGB32_Premultiplied);
    label.fill(Qt::transparent);
    QPainter painter(&label);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    // A white halo keeps the name legible over paths and other discs: the text drawn white a pixel off in
    // every direction, then in its ink.
    const QPointF origin(LabelPad, LabelPad + metrics.ascent());
    painter.setPen(Qt::white);
    for (const QPointF offset : {QPointF(-1, -1), QPointF(0, -1), QPointF(1, -1), QPointF(-1, 0),
                                 QPointF(1, 0), QPointF(-1, 1), QPointF(0, 1), QPointF(1, 1)}) {
        painter.drawText(origin + offset, name);
    }
    painter.setPen(QColor::fromRgb(ink));
    painter.drawText(origin, name);
    painter.end();
    return labels_.emplace(key, std::move(label)).first->second;
}

const ViewRenderer::Face& ViewRenderer::FaceFor(QSize size) const {
    std::pair<QFont, int> key(QGuiApplication::font(), TextPixels(size));
    if (!faceKey_ || *faceKey_ != key) {
        face_.Font = TextFont(size);
        const QFontMetricsF metrics(face_.Font);
        face_.Ascent = metrics.ascent();
        face_.Descent = metrics.descent();
        face_.Height = metrics.height();
        face_.LineSpacing = metrics.lineSpacing();
        face_.AverageCharWidth = metrics.averageCharWidth();
        faceKey_ = std::move(key);
    }
    return face_;
}

std::vector<ViewRenderer::Look>& ViewRenderer::LooksFor(const ViewState& state, const PathStore& paths,
                                                        const ViewScene& scene, const Face& face) const {
    LooksKey key{scene.Names, state.Names, paths.BodyCount(), face.Font};
    if (looksKey_ && *looksKey_ == key) {
        return looks_;
    }
    looks_.assign(static_cast<std::size_t>(paths.BodyCount()) + 1, Look{});
    for (int body = 1; body <= paths.BodyCount(); ++body) {
        Look& look = looks_[static_cast<std::size_t>(body)];
        look.Fill = BodyColour(body, state.Names);
        look.Outline = OutlineColour(look.Fill);
        if (state.Names) {
            const QString name = body <= scene.Names.size() && !scene.Names[body - 1].trimmed().isEmpty()
                                     ? scene.Names[body - 1].trimmed()
                                     : QString::number(body);
            const QImage& whole = Label(name, OutlineColour(BodyColour(body, true)).rgb(), face.Font);
            look.LabelWidth = whole.width();
            // Without the clear pixels around the text, which drawing would only blend to nothing.
            const QRect ink = InkBounds(whole);
            look.LabelOffset = ink.topLeft();
            look.Label = ink.isEmpty() ? QImage() : whole.copy(ink);
        }
    }
    looksKey_ = std::move(key);
    return looks_;
}

const ViewRenderer::Plan& ViewRenderer::PlanFor(QSize size, const ViewState& state, const PathStore& paths,
                                                const ViewScene& scene) const {
    const bool halted = scene.Halt != nullptr && !scene.Halt->IsEmpty();
    const auto samePairs = [&](const std::vector<ClosePair>& kept) {
        if (!halted) {
            return kept.empty();
        }
        return std::equal(kept.begin(), kept.end(), scene.Halt->begin(), scene.Halt->end(),
                          [](const ClosePair& a, const ClosePair& b) {
                              return a.First == b.First && a.Second == b.Second &&
                                     a.FirstAt.x == b.FirstAt.x && a.FirstAt.y == b.FirstAt.y &&
                                     a.SecondAt.x == b.SecondAt.x && a.SecondAt.y == b.SecondAt.y;
                          });
    };
    const auto sameView = [](const ViewState& a, const ViewState& b) {
        return a.Trails == b.Trails && a.Names == b.Names && a.CentreOfMass == b.CentreOfMass &&
               a.Scale == b.Scale && a.Zoom == b.Zoom && a.Pan.x == b.Pan.x && a.Pan.y == b.Pan.y;
    };
    const std::optional<PlanKey>& key = plan_.Key;
    if (key && key->Size == size && sameView(key->State, state) && key->Generation == paths.Generation() &&
        key->Steps == paths.Steps() && key->Names == scene.Names && samePairs(key->Halt) &&
        key->DecimalSeparator == scene.DecimalSeparator && key->Font == QGuiApplication::font()) {
        return plan_;
    }
    MakePlan(size, state, paths, scene);
    plan_.Key = PlanKey{size,
                        state,
                        paths.Generation(),
                        paths.Steps(),
                        scene.Names,
                        halted ? std::vector<ClosePair>(scene.Halt->begin(), scene.Halt->end())
                               : std::vector<ClosePair>{},
                        scene.DecimalSeparator,
                        QGuiApplication::font()};
    return plan_;
}

void ViewRenderer::MakePlan(QSize size, const ViewState& state, const PathStore& paths,
                            const ViewScene& scene) const {
    plan_.Marks.clear();
    plan_.Held.clear();
    plan_.Area.clear();
    plan_.Region.reset();
    // Where it draws: antialiasing reaches a pixel past every edge.
    const auto covers = [&](const QRectF& box) {
        plan_.Area.push_back(box.toAlignedRect().adjusted(-2, -2, 2, 2));
    };
    const ViewTransform transform(state, size);
    const Vector2& centre = paths.CentreOfMass();
    const QRectF image(QPointF(0, 0), QSizeF(size));
    // A body's own disc is kept with its look (`look`), a close pair's red one among the others.
    const auto disc = [&](const Vector2& position, int32_t radius, const QColor& fill, const QColor& outline,
                          double ring, bool rim, Look* look) {
        const QPointF at = transform.ToImage(InFrame(state, position, centre));
        const double r = DiscRadius(radius, transform.Zoom());
        const QRectF box(at.x() - r, at.y() - r, 2 * r, 2 * r);
        const double beyond = std::max(ring, DiscRim) + 1;
        const QRectF outer = box.adjusted(-beyond, -beyond, beyond, beyond);
        if (!outer.intersects(image)) {
            return;
        }
        covers(outer & image);
        if (r + ring <= LargestSprite) {
            // A quarter of a pixel is as near as the eye can tell a disc's place.
            const long quarterX = std::lround(at.x() * 4);
            const long quarterY = std::lround(at.y() * 4);
            const long x = quarterX >> 2;
            const long y = quarterY >> 2;
            const DiscKey key{fill.rgba(),
                              outline.rgba(),
                              r,
                              ring,
                              static_cast<int>(quarterX - 4 * x),
                              static_cast<int>(quarterY - 4 * y),
                              rim};
            const int reach = SpriteReach(r, ring);
            const QPointF corner(static_cast<double>(x - reach), static_cast<double>(y - reach));
            if (look == nullptr) {
                plan_.Marks.emplace_back(Sprite{&plan_.Held.emplace_back(Disc(key)), corner});
                return;
            }
            if (look->SpriteRadius != r) {
                look->Sprites.fill(QImage());
                look->SpriteRadius = r;
            }
            QImage& sprite =
                look->Sprites[static_cast<std::size_t>(rim ? 16 : 0) + key.QuarterY * 4 + key.QuarterX];
            if (sprite.isNull()) {
                sprite = Disc(key);
            }
            plan_.Marks.emplace_back(Sprite{&sprite, corner});
            return;
        }
        plan_.Marks.emplace_back(LargeDisc{box, fill, outline, ring, rim});
    };
    const Face& face = FaceFor(size);
    std::vector<Look>& looks = LooksFor(state, paths, scene, face);
    const bool halted = scene.Halt != nullptr && !scene.Halt->IsEmpty();
    // The rims first, so that none cuts into a disc.
    for (const bool rim : {true, false}) {
        for (int body = 1; body <= paths.BodyCount(); ++body) {
            Look& look = looks[static_cast<std::size_t>(body)];
            disc(paths.Position(body), paths.Radius(body), look.Fill, look.Outline, 0.0, rim, &look);
        }
    }
    if (halted) {
        // Red over their own colours, with a ring that sets them apart from any body's colour.
        const QColor red = Colour(HaltRed);
        for (const bool rim : {true, false}) {
            for (const ClosePair& pair : *scene.Halt) {
                disc(pair.FirstAt, paths.Radius(pair.First), red, OutlineColour(red), 4.0, rim, nullptr);
                disc(pair.SecondAt, paths.Radius(pair.Second), red, OutlineColour(red), 4.0, rim, nullptr);
            }
        }
    }
    // Text with a backing that keeps it legible over paths; `box` is where it goes, `flags` how.
    const auto backedText = [&](const QFont& font, const QRectF& box, int flags, const QString& text,
                                QRgb ink) {
        const QRectF used = QFontMetricsF(font).boundingRect(box, flags, text);
        const double pad = face.Height / 6.0;
        const QRectF backing = used.adjusted(-pad, -pad / 2, pad, pad / 2);
        covers(backing);
        plan_.Marks.emplace_back(BackedText{font, box, backing, flags, text, ink});
    };
    if (state.Names) {
        const double gap = face.AverageCharWidth / 2 + 1;
        for (int body = 1; body <= paths.BodyCount(); ++body) {
            const QPointF at = transform.ToImage(InFrame(state, paths.Position(body), centre));
            const double r = DiscRadius(paths.Radius(body), transform.Zoom());
            const Look& look = looks[static_cast<std::size_t>(body)];
            const double width = look.LabelWidth - 2 * LabelPad;
            // Beside the disc on its right, or on its left where the right has no room.
            double x = at.x() + r + gap;
            if (x + width > size.width() && at.x() - r - gap - width >= 0) {
                x = at.x() - r - gap - width;
            }
            const double baseline = at.y() + (face.Ascent - face.Descent) / 2;
            const QRectF box(x - LabelPad - 1, baseline - face.Ascent - LabelPad - 1,
                             width + 2 * LabelPad + 2, face.Height + 2 * LabelPad + 2);
            if (!box.intersects(image)) {
                continue;
            }
            covers(box);
            const QPoint corner(static_cast<int>(std::lround(x)) - LabelPad,
                                static_cast<int>(std::lround(baseline - face.Ascent)) - LabelPad);
            if (!look.Label.isNull()) {
                plan_.Marks.emplace_back(Sprite{&look.Label, QPointF(corner + look.LabelOffset)});
            }
        }
    }
    const double margin = std::max(4.0, face.Height / 2);
    double bottom = size.height() - margin;
    if (state.Scale) {
        const QString corner =
            StepLine(paths.Steps()) + QLatin1Char('\n') + TimeLine(paths.Steps(), scene.DecimalSeparator);
        const QRectF cornerBox(margin, margin, size.width() - 2 * margin, bottom - margin);
        backedText(face.Font, cornerBox, Qt::AlignRight | Qt::AlignBottom, corner, ScaleInk);
        const double longest = std::clamp(size.width() / 6.0, 60.0, 240.0);
        const double length = ScaleLength(transform.Zoom(), longest);
        const double bar = length * transform.Zoom();
        const double y = bottom - face.Descent;
        const double tick = face.Height / 3;
        const QString label = LengthInWords(length, scene.DecimalSeparator);
        const QRectF labelBox(margin, margin,
                              std::max(bar, QFontMetricsF(face.Font).horizontalAdvance(label)),
                              y - tick - margin - 2);
        backedText(face.Font, labelBox, Qt::AlignLeft | Qt::AlignBottom, label, ScaleInk);
        covers(QRectF(margin - 1, y - tick - 1, bar + 2, tick + 2));
        plan_.Marks.emplace_back(Stroke{QPointF(margin, y), QPointF(margin + bar, y)});
        plan_.Marks.emplace_back(Stroke{QPointF(margin, y - tick), QPointF(margin, y)});
        plan_.Marks.emplace_back(Stroke{QPointF(margin + bar, y - tick), QPointF(margin + bar, y)});
        bottom -= 2 * face.LineSpacing + margin;
    }
    if (halted) {
        QFont bold = face.Font;
        bold.setBold(true);
        const QRectF box(margin, margin, size.width() - 2 * margin, bottom - margin);
        backedText(bold, box, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
                   HaltLine(scene.Names, *scene.Halt, paths.Steps()), HaltTextRed);
    }
}

} // namespace nebulor
