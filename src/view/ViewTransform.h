#pragma once

// Where the teaching view puts a point of the run on the image, and the operations that move the view:
// zoom about a point, pan, fit.

#include "simulation/Vector2.h"
#include "view/ViewState.h"

#include <QPointF>
#include <QSize>

namespace nebulor {

class PathStore;

// Image coordinates are continuous: pixel (i, j) covers [i, i + 1) x [j, j + 1). At zoom 1 with the pan at
// the frame's origin and the simulation's origin as the frame, a body at (x, y) lies at (CenterX + x, CenterY
// - y), the centre of its figure on the surface.
class ViewTransform {
public:
    ViewTransform(const ViewState& state, QSize image);

    // A point of the frame: a position less the frame's origin (the centre of mass of its step, or nothing).
    QPointF ToImage(const Vector2& framePoint) const {
        return {centreX_ + zoom_ * (framePoint.x - pan_.x), centreY_ - zoom_ * (framePoint.y - pan_.y)};
    }
    Vector2 FromImage(const QPointF& point) const {
        return {pan_.x + (point.x() - centreX_) / zoom_, pan_.y - (point.y() - centreY_) / zoom_};
    }
    double Zoom() const { return zoom_; }

private:
    double centreX_; // the image's width and height halved by integer division, as the surface has them
    double centreY_;
    double zoom_;
    Vector2 pan_;
};

// The frame's origin for the points of a step: its centre of mass in the centre-of-mass frame, else none.
inline Vector2 InFrame(const ViewState& state, const Vector2& position, const Vector2& centreOfMass) {
    return state.CentreOfMass ? Vector2{position.x - centreOfMass.x, position.y - centreOfMass.y} : position;
}

// Zoomed by factor so that the frame's point under `point` of the image stays under it (the mouse wheel);
// about the image's centre, the pan stays as it was (Povečaj, Pomanjšaj).
ViewState ZoomedAbout(const ViewState& state, QSize image, const QPointF& point, double factor);
// The picture moved by `delta` pixels, as the pointer drags it.
ViewState PannedBy(const ViewState& state, const QPointF& delta);
// Prilagodi: zoomed and panned so that every body, and with Sledi every path the store holds, lies inside
// the image with a margin. Nothing to fit (no bodies) leaves the state as it was.
ViewState Fitted(const ViewState& state, QSize image, const PathStore& paths);

// A box around points of the view's frame, in lengths: what a fit puts inside the image. Points that are not
// finite are left out.
struct FrameExtent {
    double Left;
    double Right;
    double Bottom;
    double Top;

    FrameExtent();
    void Add(const Vector2& point, double radius);
    bool IsEmpty() const { return !(Left <= Right); }
};
// Every body where the store shows it now, with its radius, in the state's frame: what Fitted fits without
// Sledi.
void AddBodies(FrameExtent& extent, const ViewState& state, const PathStore& paths);
// Zoomed and panned so that the box lies inside the image with FitMargin; an empty box leaves the state as
// it was. Fitted is this for its box; a video fits the box of all its frames, so that its view stays put.
ViewState FittedTo(const ViewState& state, QSize image, const FrameExtent& extent);

// The margin that Fitted leaves on each side, in pixels.
int FitMargin(QSize image);

} // namespace nebulor
