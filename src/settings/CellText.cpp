#include "settings/CellText.h"

#include "simulation/CodePage1250.h"

namespace nebulor {

QString CellText(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes) {
        text.append(QChar(static_cast<char16_t>(Cp1250ToUnicode(static_cast<unsigned char>(byte)))));
    }
    return text;
}

QString ShownCellText(std::string_view bytes) {
    if (bytes.size() <= ShownCellLength) {
        return CellText(bytes);
    }
    return CellText(bytes.substr(0, ShownCellLength)) + QChar(u'\u2026');
}

QString CellToolTip(const QString& shown) {
    // Always rich text, so that a cell that looks like markup shows as typed.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(shown.toHtmlEscaped());
}

std::optional<std::string> CellBytes(QStringView text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar character : text) {
        if (character == u'\n' || character == u'\r') {
            return std::nullopt;
        }
        // Surrogates are not in the code page, so characters beyond the BMP fail here too.
        const auto byte = UnicodeToCp1250(character.unicode());
        if (!byte) {
            return std::nullopt;
        }
        bytes += static_cast<char>(*byte);
    }
    return bytes;
}

} // namespace nebulor
