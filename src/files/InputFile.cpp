#include "files/InputFile.h"

#include "files/FileError.h"
#include "files/LinkFollowing.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nebulor {

InputFile::InputFile(const std::string& path) {
    const LinkedFile file = FollowLinks(path);
    // Refused before opening: opening a socket fails oddly, and opening a device may act on it.
    struct stat status {};
    if (fstatat(file.Folder.Get(), file.Name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        RefuseUnlessRegularFile(status.st_mode);
    }
    // O_NONBLOCK: a pipe put in the file's place meanwhile must not block; the check below refuses it, as
    // O_NOFOLLOW refuses a link put there.
    descriptor_.Reset(openat(file.Folder.Get(), file.Name.c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!descriptor_.IsOpen()) {
        throw FileErrorFromErrno(errno == ELOOP ? EACCES : errno);
    }
    if (fstat(descriptor_.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        throw FileError(FileAccessDenied);
    }
    size_ = static_cast<std::uint64_t>(status.st_size);
}

std::size_t InputFile::Read(char* buffer, std::size_t capacity) {
    for (;;) {
        const ssize_t count = read(descriptor_.Get(), buffer, capacity);
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            throw FileErrorFromErrno(errno);
        }
    }
}

std::size_t InputFile::ReadAt(char* buffer, std::size_t capacity, std::uint64_t offset) {
    for (;;) {
        const ssize_t count = pread(descriptor_.Get(), buffer, capacity, static_cast<off_t>(offset));
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            throw FileErrorFromErrno(errno);
        }
    }
}

} // namespace nebulor
