#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nebulor {

// Where the writer's bytes go: a file, or memory.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Takes all of bytes, in order after those before. Throws FileError when writing fails.
    virtual void Write(std::string_view bytes) = 0;
};

// A sink that can go back over what it was handed: formats whose index is known only at the end (a video's)
// write it into a place kept for it, or move what came before to make room for it at the front.
class RandomAccessSink : public ByteSink {
public:
    // Bytes handed so far, as far as the furthest of them reaches: what the file will hold.
    virtual std::uint64_t Size() const = 0;
    // Where the next Write goes: anywhere up to Size(). Throws FileError.
    virtual void Seek(std::uint64_t offset) = 0;
    virtual std::uint64_t Position() const = 0;
    // Up to `size` of the bytes handed, from offset on; fewer only at Size(). Throws FileError.
    virtual std::size_t Read(std::uint64_t offset, char* buffer, std::size_t size) = 0;
};

} // namespace nebulor
