#pragma once

// A part of a picture as text, one character per pixel, so that a failed comparison shows the picture.

#include <QImage>
#include <QRect>
#include <QRgb>

#include <map>
#include <string>

namespace nebulor {

// The pixels of `area`, a line per row; a colour missing from `symbols` shows as '?'.
inline std::string PixelPicture(const QImage& image, const QRect& area, const std::map<QRgb, char>& symbols) {
    // Starts with a line end, so that expected and actual pictures line up in a failure's message.
    std::string picture(1, '\n');
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const auto found = symbols.find(image.pixel(x, y));
            picture += found == symbols.end() ? '?' : found->second;
        }
        picture += '\n';
    }
    return picture;
}

} // namespace nebulor
