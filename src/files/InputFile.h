#pragma once

#include "files/ByteSource.h"
#include "files/FileDescriptor.h"

#include <cstdint>
#include <string>

namespace nebulor {

// A file open for reading from construction to destruction, so it is closed on every path.
class InputFile : public ByteSource {
public:
    // Follows links as FollowLinks says. Throws FileError: 2 for a missing file, 3 for a missing
    // folder, 5 for no rights, for a planted link or for anything but a regular file (a folder, device,
    // pipe or socket), refused before a byte is read.
    explicit InputFile(const std::string& path);

    std::size_t Read(char* buffer, std::size_t capacity) override;
    bool CanReadAgain() const override { return true; }
    std::size_t ReadAt(char* buffer, std::size_t capacity, std::uint64_t offset) override;

    // The length the file has by its status; 0 for files of the system that do not say (in /proc).
    std::uint64_t Size() const { return size_; }

private:
    FileDescriptor descriptor_;
    std::uint64_t size_ = 0;
};

} // namespace nebulor
