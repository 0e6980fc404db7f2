#pragma once

#include <QWidget>

namespace nebulor {

// A panel with an outer and an inner bevel, one pixel each, like the classic desktop tool panels; its
// contents lie inside them.
class BevelPanel : public QWidget {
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
