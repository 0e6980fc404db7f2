#pragma once

#include "files/ByteSource.h"

#include <string_view>

namespace nebulor {

// Bytes held in memory, for tests and the fuzzers.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::size_t Read(char* buffer, std::size_t capacity) override;
    bool CanReadAgain() const override { return true; }
    std::size_t ReadAt(char* buffer, std::size_t capacity, std::uint64_t offset) override;

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

} // namespace nebulor
