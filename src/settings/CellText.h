#pragma once

// The grid shows and edits the table's bytes of code page 1250 as Unicode.

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nebulor {

QString CellText(std::string_view bytes);

// The most characters of a cell the grid shows and its editor edits piece by piece: more than a
// screen's width, and few enough to lay out at once.
constexpr std::size_t ShownCellLength = 1000;

// What the grid shows of a cell: its whole text up to ShownCellLength characters, else its first
// ShownCellLength characters followed by "…".
QString ShownCellText(std::string_view bytes);

// The tooltip of a cell too narrow for its text: what the grid shows of it (so at most ShownCellLength
// characters), wrapped to the tooltip's width and kept as typed, spaces and markup-like text included.
QString CellToolTip(const QString& shown);

// Empty for a line break (it would split the cell's line in a scene file) or a character that code
// page 1250 cannot hold.
std::optional<std::string> CellBytes(QStringView text);

} // namespace nebulor
