#pragma once

#include "scene/ByteSource.h"

#include <string_view>

namespace nebulor {

// Bytes held in memory, for tests and the fuzzers.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::size_t Read(char* buffer, std::size_t capacity) override;

private:
    std::string_view bytes_;
};

} // namespace nebulor
