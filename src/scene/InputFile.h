#pragma once

#include "scene/ByteSource.h"

#include <string>

namespace nebulor {

// A file open for reading from construction to destruction, so it is closed on every path.
class InputFile : public ByteSource {
public:
    // Throws FileError: 2 for a missing file, 3 for a missing directory, 5 for no rights or for anything
    // but a regular file (a folder, device, pipe or socket), refused before a byte is read.
    explicit InputFile(const std::string& path);
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::size_t Read(char* buffer, std::size_t capacity) override;

private:
    std::string path_;
    int descriptor_ = -1;
};

} // namespace nebulor
