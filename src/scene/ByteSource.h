#pragma once

#include <cstddef>

namespace nebulor {

// Where the reader's bytes come from: a file, or memory in tests and the fuzzer.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to capacity bytes into buffer; 0 at the end. Throws FileError when reading fails.
    virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;
};

} // namespace nebulor
