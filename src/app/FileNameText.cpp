#include "app/FileNameText.h"

#include "files/FileNameCodec.h"

namespace nebulor {

QString FileNameText(std::string_view bytes) {
    // Taken unit by unit: QString::fromUtf16 would drop a byte order mark at the start.
    const std::u16string text = DecodeFileName(bytes);
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::string FileNameBytes(QStringView text) {
    return EncodeFileName(std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size())));
}

} // namespace nebulor
