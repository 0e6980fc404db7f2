#pragma once

#include <QFrame>

namespace nebulor {

// A panel with an outer and an inner bevel, one pixel each, like the classic desktop tool panels.
class BevelPanel : public QFrame {
    Q_OBJECT
public:
    enum class Bevel { None, Raised, Lowered };

    BevelPanel(Bevel outer, Bevel inner, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bevel outer_;
    Bevel inner_;
};

} // namespace nebulor
