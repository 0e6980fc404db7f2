/*
 * Hands out the held bytes from the front, dropping each copied part from the view so that the
 * next call continues after it.
 */
#include "scene/MemorySource.h"

#include <algorithm>
#include <cstring>

namespace nebulor {

std::size_t MemorySource::Read(char* buffer, std::size_t capacity) {
    // An empty view or a capacity of 0 gives 0, which callers take as the end.
    const std::size_t count = std::min(capacity, bytes_.size());
    if (count > 0) {
        std::memcpy(buffer, bytes_.data(), count);
        bytes_.remove_prefix(count);
    }
    return count;
}

} // namespace nebulor
