#pragma once

// The fuzzers' checks: a violated property aborts, which libFuzzer reports with the input that did it.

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

} // namespace nebulor
