#pragma once

#include "display/Surface.h"

#include <QWidget>

#include <functional>

namespace nebulor {

// Slika: shows the drawing surface unscaled at its top-left corner, straight from its pixel memory.
class SurfaceView : public QWidget {
    Q_OBJECT
public:
    explicit SurfaceView(Surface& surface, QWidget* parent = nullptr);

    // Called once the view has its new size.
    void SetResizeHandler(std::function<void()> handler) { resizeHandler_ = std::move(handler); }

    // Schedules a repaint of what changed on the surface since the last call.
    void ShowChanges();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Surface& surface_;
    std::function<void()> resizeHandler_;
};

} // namespace nebulor
