#include "app/SurfaceView.h"

#include <QAccessibleWidget>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace nebulor {

namespace {

// Qt's raster engine splits a copy of 96 rows or more across its thread pool and waits for it; for a
// tick's few figures handing the work over costs more than the copy, so no copy is that tall.
constexpr int RowsCopiedAtOnce = 64;

QAccessibleInterface* SurfaceAccessibility(const QString& className, QObject* object) {
    if (className == QLatin1String(SurfaceView::staticMetaObject.className())) {
        return new QAccessibleWidget(static_cast<SurfaceView*>(object), QAccessible::Graphic);
    }
    return nullptr;
}

} // namespace

SurfaceView::SurfaceView(Surface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    QAccessible::installFactory(SurfaceAccessibility);
}

QRegion SurfaceView::TakeChangedRegion() {
    QRegion changed;
    for (const PixelRect& rect : surface_.TakeChangedArea()) {
        changed += QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    }
    return changed;
}

void SurfaceView::ShowInstead(std::function<void(QPainter&, const QRegion&)> paint) {
    instead_ = std::move(paint);
    // The surface's changes meanwhile were not shown.
    TakeChangedRegion();
    update();
}

void SurfaceView::ShowChanges() {
    const QRegion changed = TakeChangedRegion();
    if (!changed.isEmpty() && !instead_) {
        update(changed);
    }
}

void SurfaceView::PaintChanges() {
    const QRegion changed = TakeChangedRegion();
    if (!changed.isEmpty() && !instead_) {
        repaint(changed);
    }
}

void SurfaceView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (instead_) {
        instead_(painter, event->region());
    } else {
        PaintSurface(painter, event->region());
    }
}

void SurfaceView::PaintSurface(QPainter& painter, const QRegion& region) {
    const QImage image(reinterpret_cast<const uchar*>(surface_.Bits()), surface_.Width(), surface_.Height(),
                       surface_.Width() * static_cast<qsizetype>(sizeof(Pixel)), QImage::Format_RGB32);
    // Rectangle by rectangle, so that a tick's scattered figures do not cost the space between them.
    for (const QRect& rect : region) {
        const QRect shown = rect & image.rect();
        for (int top = shown.top(); top <= shown.bottom(); top += RowsCopiedAtOnce) {
            const QRect strip(shown.left(), top, shown.width(),
                              std::min(RowsCopiedAtOnce, shown.bottom() + 1 - top));
            painter.drawImage(strip.topLeft(), image, strip);
        }
    }
    for (const QRect& rect : region - image.rect()) {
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
