#pragma once

#include "display/Surface.h"

#include <QWidget>

#include <functional>

class QPainter;

namespace nebulor {

// The window's drawing surface: shows the surface unscaled at its top-left corner, straight from its pixel
// memory. A screen reader meets it as an image, with the name and description the window gives it.
class SurfaceView : public QWidget {
    Q_OBJECT
public:
    explicit SurfaceView(Surface& surface, QWidget* parent = nullptr);

    // Called once the view has its new size.
    void SetResizeHandler(std::function<void()> handler) { resizeHandler_ = std::move(handler); }
    // While given, another picture is shown instead of the surface: `paint` paints the region it is given
    // (the teaching view). The surface's changes are then not shown; without it, the surface comes back
    // whole.
    void ShowInstead(std::function<void(QPainter&, const QRegion&)> paint);
    bool ShowsSurface() const { return !instead_; }

    // Schedules a repaint of what changed on the surface since the last call.
    void ShowChanges();
    // Repaints what changed since the last call at once. For the animation's frames, which come with
    // their own timer: a scheduled repaint would cost a posted event and a second turn of the event loop
    // for every frame.
    void PaintChanges();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRegion TakeChangedRegion();
    void PaintSurface(QPainter& painter, const QRegion& region);

    Surface& surface_;
    std::function<void()> resizeHandler_;
    std::function<void(QPainter&, const QRegion&)> instead_;
};

} // namespace nebulor
