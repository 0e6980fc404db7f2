#pragma once

// Files on disk for the scene commands, every failure reported as a FileError.

#include "scene/SceneReader.h"

#include <string>
#include <string_view>

namespace nebulor {

// A file open for reading from construction to destruction, so it is closed on every path.
class InputFile : public ByteSource {
public:
    // Throws FileError: 2 for a missing file, 3 for a missing directory, 5 for a folder or no rights.
    explicit InputFile(const std::string& path);
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::size_t Read(char* buffer, std::size_t capacity) override;

private:
    std::string path_;
    int descriptor_;
};

// Makes the file at path hold exactly bytes. A regular file is written to a temporary file beside it,
// flushed to disk and renamed over the old one, so a failure leaves the old file as it was; a replaced
// file keeps its permissions. Only where no temporary file can be made next to a writable old file is
// the old file overwritten in place. Devices and pipes are written directly. Throws FileError.
void ReplaceFileContents(const std::string& path, std::string_view bytes);

} // namespace nebulor
