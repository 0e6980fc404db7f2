#pragma once

// A property a fuzzer checks: a violation aborts, which libFuzzer reports with the input that did it.

#include <cstdio>
#include <cstdlib>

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

} // namespace nebulor
