#include "export/PictureFile.h"

#include "files/FileReplacement.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <stdexcept>
#include <string_view>

namespace nebulor {

void WritePictureFile(const std::string& path, const Pixel* pixels, int width, int height,
                      FileProgress& progress) {
    // The surface's pixels are QImage's RGB32 as they stand, so the image only looks at them.
    QImage image(reinterpret_cast<const uchar*>(pixels), width, height,
                 static_cast<qsizetype>(width) * static_cast<qsizetype>(sizeof(Pixel)), QImage::Format_RGB32);
    // 96 pixels an inch, as office programs assume: QImage would take the screen's, or 100 without one, and a
    // picture inserted into a slide would come out at another size from the window than from the command
    // line, and from one machine than from another.
    constexpr int DotsPerMeter = 3780; // 96 / 0.0254, rounded
    image.setDotsPerMeterX(DotsPerMeter);
    image.setDotsPerMeterY(DotsPerMeter);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        throw std::runtime_error("Slike ni bilo mogoče zapisati kot PNG");
    }
    const std::string_view bytes(png.constData(), static_cast<std::size_t>(png.size()));
    ReplaceFileContents(path, {bytes.size(), [bytes](ByteSink& sink) { sink.Write(bytes); }}, progress);
}

} // namespace nebulor
