/*
 * Gives the speed bar its own arrow keys, a focus mark and an accessible face. Left and Right map
 * straight to a single step down and up, and every other key goes to QScrollBar. The paint draws
 * the focus mark over the scroll bar's own picture. The constructor installs a factory through
 * which Qt builds, for each object whose class name matches, an interface that reports the bar as
 * a slider with a value and Increase and Decrease actions.
 */
#include "app/SpeedBar.h"

#include "widgets/FocusMark.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>

namespace nebulor {

namespace {

// Its value, and Increase and Decrease by a single step besides the focus.
class SpeedBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SpeedBarAccessible(SpeedBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    // The class inherits the value interface beside the widget's, so a request for it is answered
    // with this object; other kinds go to the base.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? QString::number(Bar()->value()) : QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return Bar()->value(); }
    void setCurrentValue(const QVariant& value) override { Bar()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return Bar()->maximum(); }
    QVariant minimumValue() const override { return Bar()->minimum(); }
    QVariant minimumStepSize() const override { return Bar()->singleStep(); }

    // The two step actions are offered only while the bar is enabled, after the base's own.
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (Bar()->isEnabled()) {
            names << increaseAction() << decreaseAction();
        }
        return names;
    }

    // Goes through triggerAction, as the keys do, so the step is the bar's singleStep and the
    // value stays within its range.
    void doAction(const QString& name) override {
        if (name == increaseAction()) {
            Bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        } else if (name == decreaseAction()) {
            Bar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        } else {
            QAccessibleWidget::doAction(name);
        }
    }

private:
    SpeedBar* Bar() const { return static_cast<SpeedBar*>(widget()); }
};

QAccessibleInterface* SpeedBarAccessibility(const QString& className, QObject* object) {
    if (className == QLatin1String(SpeedBar::staticMetaObject.className())) {
        return new SpeedBarAccessible(static_cast<SpeedBar*>(object));
    }
    return nullptr;
}

} // namespace

SpeedBar::SpeedBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    QAccessible::installFactory(SpeedBarAccessibility);
}

// Only Left and Right are accepted here; other keys return at once, their handling left to
// QScrollBar.
void SpeedBar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        triggerAction(SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        triggerAction(SliderSingleStepAdd);
        break;
    default:
        QScrollBar::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SpeedBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        PaintFocusMark(painter, rect(), palette());
    }
}

} // namespace nebulor
