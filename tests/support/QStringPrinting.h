#pragma once

// Readable QStrings in failure messages: Google Test finds PrintTo beside QString, in the global namespace.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
