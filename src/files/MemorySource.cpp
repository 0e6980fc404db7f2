/*
 * Serves bytes held in memory from a view. Read goes through ReadAt at its own position and moves
 * that position on by what was copied.
 */
#include "files/MemorySource.h"

#include <algorithm>
#include <cstring>

namespace nebulor {

std::size_t MemorySource::ReadAt(char* buffer, std::size_t capacity, std::uint64_t offset) {
    if (offset >= bytes_.size()) {
        return 0;
    }
    // Example: 10 bytes, offset 8, capacity 5 gives 2.
    const std::size_t count = std::min<std::size_t>(capacity, bytes_.size() - offset);
    std::memcpy(buffer, bytes_.data() + offset, count);
    return count;
}

std::size_t MemorySource::Read(char* buffer, std::size_t capacity) {
    const std::size_t count = ReadAt(buffer, capacity, position_);
    position_ += count;
    return count;
}

} // namespace nebulor
