#include "scene/InputFile.h"

#include "scene/FileError.h"
#include "scene/PathParts.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nebulor {

namespace {

bool IsDirectory(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

InputFile::InputFile(const std::string& path) : path_(path) {
    // Refused before opening: opening a socket fails oddly, and opening a device may act on it.
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        RefuseUnlessRegularFile(status.st_mode);
    }
    // O_NONBLOCK: a pipe put in the file's place meanwhile must not block; the check below refuses it.
    descriptor_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor_ < 0) {
        const int error = errno;
        // The system says ENOENT for a missing folder on the path as for a missing file.
        throw FileErrorFromErrno(error == ENOENT && !IsDirectory(DirectoryOf(path)) ? ENOTDIR : error);
    }
    if (fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor_);
        throw FileError(FileAccessDenied);
    }
}

InputFile::~InputFile() {
    close(descriptor_);
}

std::size_t InputFile::Read(char* buffer, std::size_t capacity) {
    for (;;) {
        const ssize_t count = read(descriptor_, buffer, capacity);
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            throw FileErrorFromErrno(errno);
        }
    }
}

} // namespace nebulor
