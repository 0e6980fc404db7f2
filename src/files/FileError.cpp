/*
 * Gives error codes the texts the user sees and turns errno values into FileErrors. Unmapped errno
 * values keep their number, with the text "I/O error n".
 */
#include "files/FileError.h"

#include <cerrno>
#include <sys/stat.h>

namespace nebulor {

namespace {

// Shared by both functions, so that an unmapped code reads alike either way.
std::string IoErrorMessage(int code) {
    return "I/O error " + std::to_string(code);
}

} // namespace

std::string FileErrorMessage(int code) {
    switch (code) {
    case FileNotFound:
        return "File not found";
    case InvalidFilename:
        return "Invalid filename";
    case TooManyOpenFiles:
        return "Too many open files";
    case FileAccessDenied:
        return "File access denied";
    case ReadBeyondEndOfFile:
        return "Read beyond end of file";
    case DiskFull:
        return "Disk full";
    case InvalidNumericInput:
        return "Invalid numeric input";
    default:
        return IoErrorMessage(code);
    }
}

// Several errno values fold into one code: EACCES, EPERM, EISDIR and EROFS all become access
// denied (5); ENOSPC and EDQUOT become disk full (101).
FileError FileErrorFromErrno(int error) {
    switch (error) {
    case ENOENT:
        return FileError(FileNotFound);
    case ENOTDIR:
        return FileError(InvalidFilename);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return FileError(FileAccessDenied);
    case EMFILE:
    case ENFILE:
        return FileError(TooManyOpenFiles);
    case ENOSPC:
    case EDQUOT:
        return FileError(DiskFull);
    default:
        // EIO is errno 5 and must not read as "File access denied".
        return FileError(error, IoErrorMessage(error));
    }
}

void RefuseUnlessRegularFile(mode_t mode) {
    if (!S_ISREG(mode)) {
        throw FileError(FileAccessDenied);
    }
}

} // namespace nebulor
