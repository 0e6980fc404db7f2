#include "app/SurfaceView.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

namespace nebulor {

SurfaceView::SurfaceView(Surface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceView::ShowChanges() {
    const PixelRect area = surface_.TakeChangedArea();
    if (!area.IsEmpty()) {
        update(QRect(area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top));
    }
}

void SurfaceView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    if (surface_.Width() == 0) {
        return;
    }
    const QImage image(reinterpret_cast<const uchar*>(surface_.Bits()), surface_.Width(), surface_.Height(),
                       surface_.Width() * static_cast<qsizetype>(sizeof(Pixel)), QImage::Format_RGB32);
    const QRect area = event->rect() & image.rect();
    painter.drawImage(area.topLeft(), image, area);
}

void SurfaceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (resizeHandler_) {
        resizeHandler_();
    }
}

} // namespace nebulor
