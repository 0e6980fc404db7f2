#pragma once

#include <string_view>

namespace nebulor {

// Where the writer's bytes go: a file, or memory.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Takes all of bytes, in order after those before. Throws FileError when writing fails.
    virtual void Write(std::string_view bytes) = 0;
};

} // namespace nebulor
