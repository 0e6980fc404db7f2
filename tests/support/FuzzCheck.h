#pragma once

// The fuzzers' checks: a violated property aborts, which libFuzzer reports with the input that did it.

#include "simulation/CodePage1250.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace nebulor {

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

inline void Check(bool holds, const char* what) {
    if (!holds) {
        Fail(what);
    }
}

// what() ends at the first NUL byte, so a cell holding one is compared up to there.
inline bool SameMessage(const std::exception& error, const std::string& message) {
    return std::strcmp(error.what(), message.c_str()) == 0;
}

// How a conversion message quotes a cell: the first hundred characters (bytes of code page 1250) in
// UTF-8, followed by an ellipsis when the cell is longer.
inline std::string QuotedInMessage(const std::string& cell) {
    return cell.size() > 100 ? Cp1250ToUtf8(cell.substr(0, 100)) + "\u2026" : Cp1250ToUtf8(cell);
}

} // namespace nebulor
