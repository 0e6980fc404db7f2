#include "app/SurfaceView.h"

#include "widgets/FocusMark.h"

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

// While a run only advances its step, the description is told anew at most this often.
constexpr qint64 DescriptionInterval = 1000; // milliseconds

class SurfaceAccessible : public QAccessibleWidget {
public:
    explicit SurfaceAccessible(SurfaceView* view) : QAccessibleWidget(view, QAccessible::Graphic) {}

    QString text(QAccessible::Text kind) const override {
        const auto* view = static_cast<const SurfaceView*>(widget());
        if (kind == QAccessible::Name) {
            return view->Words().Name;
        }
        if (kind == QAccessible::Description) {
            return view->Words().Description;
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* SurfaceAccessibility(const QString& className, QObject* object) {
    if (className == QLatin1String(SurfaceView::staticMetaObject.className())) {
        return new SurfaceAccessible(static_cast<SurfaceView*>(object));
    }
    return nullptr;
}

} // namespace

SurfaceView::SurfaceView(Surface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tab reaches it, so that a screen reader reads it; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    QAccessible::installFactory(SurfaceAccessibility);
}

SurfaceWords SurfaceView::Words() const {
    return words_ ? words_() : SurfaceWords{};
}

void SurfaceView::TellWordsChanged() {
    const SurfaceWords words = Words();
    const bool nameChanged = words.Name != told_.Name;
    if (nameChanged) {
        told_.Name = words.Name;
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    const bool due =
        !sinceDescriptionTold_.isValid() || sinceDescriptionTold_.elapsed() >= DescriptionInterval;
    if (words.Description != told_.Description && (nameChanged || due)) {
        told_.Description = words.Description;
        sinceDescriptionTold_.start();
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QRegion SurfaceView::TakeChangedRegion() {
    QRegion changed;
    for (const PixelRect& rect : surface_.TakeChangedArea()) {
        changed += QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    }
    return changed;
}

QRegion SurfaceView::FocusMarkRegion() const {
    return QRegion(rect()) -
           QRegion(rect().adjusted(FocusMarkWidth, FocusMarkWidth, -FocusMarkWidth, -FocusMarkWidth));
}

void SurfaceView::ShowChanges() {
    const QRegion changed = TakeChangedRegion();
    if (!changed.isEmpty()) {
        update(changed);
    }
}

void SurfaceView::PaintChanges() {
    const QRegion changed = TakeChangedRegion();
    if (!changed.isEmpty()) {
        repaint(changed);
    }
}

void SurfaceView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QImage image(reinterpret_cast<const uchar*>(surface_.Bits()), surface_.Width(), surface_.Height(),
                       surface_.Width() * static_cast<qsizetype>(sizeof(Pixel)), QImage::Format_RGB32);
    // Rectangle by rectangle, so that a tick's scattered figures do not cost the space between them.
    for (const QRect& rect : event->region()) {
        const QRect shown = rect & image.rect();
        for (int top = shown.top(); top <= shown.bottom(); top += RowsCopiedAtOnce) {
            const QRect strip(shown.left(), top, shown.width(),
                              std::min(RowsCopiedAtOnce, shown.bottom() + 1 - top));
            painter.drawImage(strip.topLeft(), image, strip);
        }
    }
    for (const QRect& rect : event->region() - image.rect()) {
        painter.fillRect(rect, Qt::white);
    }
    // Over the picture, only on the screen: the surface itself never holds it.
    if (hasFocus() && event->region().intersects(FocusMarkRegion())) {
        PaintFocusMark(painter, rect(), palette());
    }
}

void SurfaceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (resizeHandler_) {
        resizeHandler_();
    }
}

void SurfaceView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update(FocusMarkRegion());
}

void SurfaceView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update(FocusMarkRegion());
}

} // namespace nebulor
