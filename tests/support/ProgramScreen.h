#pragma once

// Reading the program's main window in a screenshot of a private X server (XSession), where it stands at
// the screen's top-left corner without a frame.

#include <QImage>

#include <optional>

namespace nebulor {

// The client area starts on the first white row to the right of the tool panel, below the menu bar.
inline std::optional<int> FindClientTop(const QImage& image) {
    for (int y = 0; y < 100 && y < image.height(); ++y) {
        if (image.pixel(690, y) == 0xFFFFFFFF) {
            return y;
        }
    }
    return std::nullopt;
}

} // namespace nebulor
