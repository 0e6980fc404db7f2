#include "files/FileDescriptor.h"

#include "files/FileError.h"

#include <cerrno>

namespace nebulor {

void FileDescriptor::CloseChecked() {
    const int descriptor = Release();
    // Linux releases the descriptor even when close reports EINTR, so that is no failure.
    if (descriptor >= 0 && close(descriptor) != 0 && errno != EINTR) {
        throw FileErrorFromErrno(errno);
    }
}

} // namespace nebulor
