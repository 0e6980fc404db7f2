#pragma once

// Failures of file input and output, with the error codes and texts the user sees.

#include <stdexcept>
#include <string>
#include <sys/types.h>

namespace nebulor {

enum FileErrorCode {
    FileNotFound = 2,
    InvalidFilename = 3,
    TooManyOpenFiles = 4,
    FileAccessDenied = 5,
    ReadBeyondEndOfFile = 100,
    DiskFull = 101,
    InvalidNumericInput = 106,
};

// "File not found" for 2 and so on; "I/O error n" for a code without a text of its own.
std::string FileErrorMessage(int code);

class FileError : public std::runtime_error {
public:
    explicit FileError(int code) : FileError(code, FileErrorMessage(code)) {}
    FileError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}

    int Code() const { return code_; }

private:
    int code_;
};

// The error for a failed system call: errno values with a counterpart among the codes above get that
// code (ENOENT is a missing file, ENOTDIR a missing directory); any other errno n gives code n with
// the text "I/O error n".
FileError FileErrorFromErrno(int error);

// A folder, device, pipe or socket holds no scene nor any output: reading it could block or never end, so it
// is refused as access denied (5) before anything is read or written. mode is a stat st_mode.
void RefuseUnlessRegularFile(mode_t mode);

} // namespace nebulor
