#include "view/Palette.h"

namespace nebulor {

QColor BodyColour(int body, bool coloured) {
    if (!coloured || body < 1) {
        return QColor::fromRgb(Blue);
    }
    return QColor::fromRgb(BodyColours[static_cast<std::size_t>(body - 1) % BodyColours.size()]);
}

QColor OutlineColour(const QColor& fill) {
    // A third of the colour's own brightness: dark on every fill, black on black.
    return fill.darker(300);
}

} // namespace nebulor
