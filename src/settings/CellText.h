#pragma once

// The grid shows and edits the table's bytes of code page 1250 as Unicode.

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace nebulor {

QString CellText(std::string_view bytes);

// Empty for a line break (it would split the cell's line in a scene file) or a character that code
// page 1250 cannot hold.
std::optional<std::string> CellBytes(QStringView text);

} // namespace nebulor
