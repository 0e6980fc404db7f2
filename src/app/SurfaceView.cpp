#include "app/SurfaceView.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

namespace nebulor {

SurfaceView::SurfaceView(Surface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceView::ShowChanges() {
    QRegion changed;
    for (const PixelRect& rect : surface_.TakeChangedArea()) {
        changed += QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    }
    if (!changed.isEmpty()) {
        update(changed);
    }
}

void SurfaceView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QImage image(reinterpret_cast<const uchar*>(surface_.Bits()), surface_.Width(), surface_.Height(),
                       surface_.Width() * static_cast<qsizetype>(sizeof(Pixel)), QImage::Format_RGB32);
    // Rectangle by rectangle, so that a tick's scattered figures do not cost the space between them.
    for (const QRect& rect : event->region()) {
        const QRect shown = rect & image.rect();
        if (!shown.isEmpty()) {
            painter.drawImage(shown.topLeft(), image, shown);
        }
    }
    for (const QRect& rect : event->region() - image.rect()) {
        painter.fillRect(rect, Qt::white);
    }
}

void SurfaceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (resizeHandler_) {
        resizeHandler_();
    }
}

} // namespace nebulor
