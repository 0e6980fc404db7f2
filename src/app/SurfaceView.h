#pragma once

#include "app/SurfaceDescription.h"
#include "display/Surface.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

namespace nebulor {

// The drawing surface shown unscaled at its top-left corner, straight from its pixel memory. The Tab key
// reaches it, and it marks the focus with a frame over its edge. A screen reader meets it as an image,
// with the name and description in words that the window gives it, read whenever they are asked for.
class SurfaceView : public QWidget {
    Q_OBJECT
public:
    explicit SurfaceView(Surface& surface, QWidget* parent = nullptr);

    // Called once the view has its new size.
    void SetResizeHandler(std::function<void()> handler) { resizeHandler_ = std::move(handler); }
    // What the surface shows, in words; asked whenever a screen reader reads it.
    void SetWords(std::function<SurfaceWords()> words) { words_ = std::move(words); }
    SurfaceWords Words() const;
    // Tells a screen reader that the words have changed: the name whenever it changes, the description at
    // most once a second while only the run's step changes it, so that a run does not flood the reader.
    void TellWordsChanged();

    // Schedules a repaint of what changed on the surface since the last call.
    void ShowChanges();
    // Repaints what changed since the last call at once. For the animation's frames, which come with
    // their own timer: a scheduled repaint would cost a posted event and a second turn of the event loop
    // for every frame.
    void PaintChanges();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRegion TakeChangedRegion();
    // The frame of the focus mark, which a repaint of the picture beneath must draw again.
    QRegion FocusMarkRegion() const;

    Surface& surface_;
    std::function<void()> resizeHandler_;
    std::function<SurfaceWords()> words_;
    SurfaceWords told_;
    QElapsedTimer sinceDescriptionTold_;
};

} // namespace nebulor
