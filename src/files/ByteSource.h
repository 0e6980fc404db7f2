#pragma once

#include <cstddef>
#include <cstdint>

namespace nebulor {

// Where the reader's bytes come from: a file, or memory in tests and the fuzzer.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to capacity bytes into buffer; 0 at the end. Throws FileError when reading fails.
    virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;

    // Whether ReadAt can read again what Read has given.
    virtual bool CanReadAgain() const { return false; }
    // Up to capacity bytes from offset, counted from the first byte Read gave; 0 at the end.
    virtual std::size_t ReadAt(char* /*buffer*/, std::size_t /*capacity*/, std::uint64_t /*offset*/) {
        return 0;
    }
};

} // namespace nebulor
