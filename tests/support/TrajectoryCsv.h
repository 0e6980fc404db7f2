#pragma once

// The tables that --trajectory and --quantities write, read back here apart from the program's own code:
// lines ended by CR LF, fields split where no quotes hold them, numbers read by std::from_chars.

#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace nebulor {

// A number as written with the given decimal separator.
inline double Number(std::string text, char decimalSeparator) {
    if (const auto at = text.find(decimalSeparator); at != std::string::npos) {
        text[at] = '.';
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

// The fields of one line, quotes taken off.
inline std::vector<std::string> Fields(const std::string& line, char separator) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The fields of every line of a file, split at separator; a line without CR LF fails the test.
inline std::vector<std::vector<std::string>> CsvLines(const std::string& path, char separator) {
    const std::string bytes = ReadBytes(path);
    std::vector<std::vector<std::string>> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF";
        if (end == std::string::npos) {
            break;
        }
        lines.push_back(Fields(bytes.substr(at, end - at), separator));
        at = end + 2;
    }
    return lines;
}

// The same, where the first line must be the trajectory's column names.
inline std::vector<std::vector<std::string>> TableFields(const std::string& path, char separator) {
    const auto lines = CsvLines(path, separator);
    EXPECT_FALSE(lines.empty());
    if (!lines.empty()) {
        EXPECT_EQ(lines.front(), (std::vector<std::string>{"step", "body", "name", "x", "y", "vx", "vy"}));
    }
    return lines;
}

struct Row {
    int64_t step;
    int body;
    std::string name;
    double x, y, vx, vy;
};

// The rows after the column names. Where the decimal separator is a comma, fields are split at semicolons.
inline std::vector<Row> ReadTable(const std::string& path, char decimalSeparator = '.') {
    const auto lines = TableFields(path, decimalSeparator == ',' ? ';' : ',');
    std::vector<Row> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto& fields = lines[i];
        EXPECT_EQ(fields.size(), 7u);
        if (fields.size() != 7u) {
            break;
        }
        rows.push_back({std::stoll(fields[0]), std::stoi(fields[1]), fields[2],
                        Number(fields[3], decimalSeparator), Number(fields[4], decimalSeparator),
                        Number(fields[5], decimalSeparator), Number(fields[6], decimalSeparator)});
    }
    return rows;
}

} // namespace nebulor
