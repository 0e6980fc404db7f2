/*
 * Checks FileError's codes and messages. Codes 2, 3, 4, 5, 100, 101 and 106 have names of their
 * own, and any other code reads "I/O error" followed by its number. FileErrorFromErrno folds
 * related errno values onto those codes, several onto one code, and keeps any other errno value as
 * the code itself.
 */
#include "files/FileError.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace nebulor {
namespace {

TEST(FileErrorTest, MessagesOfCodes) {
    struct Case {
        int code;
        const char* message;
    };
    const Case cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {32, "I/O error 32"},
        {112, "I/O error 112"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Built from a code directly, the error must give back the same code and the message of
        // its row.
        const FileError error(c.code);
        EXPECT_EQ(error.Code(), c.code);
        EXPECT_STREQ(error.what(), c.message);
    }
}

TEST(FileErrorTest, SystemErrors) {
    struct Case {
        int error;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {ENOENT, 2, "File not found"},
        {ENOTDIR, 3, "Invalid filename"},
        {EACCES, 5, "File access denied"},
        {EPERM, 5, "File access denied"},
        {EISDIR, 5, "File access denied"},
        {EROFS, 5, "File access denied"},
        {EMFILE, 4, "Too many open files"},
        {ENFILE, 4, "Too many open files"},
        {ENOSPC, 101, "Disk full"},
        {EDQUOT, 101, "Disk full"},
        // EIO is 5 on Linux, and must not pass for a refused access.
        {EIO, EIO, "I/O error 5"},
        {EFBIG, EFBIG, "I/O error 27"},
        {ENAMETOOLONG, ENAMETOOLONG, "I/O error 36"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Built from errno, the code may change: each row gives the code FileErrorFromErrno must
        // choose and the message that code reads as. The numbers in the "I/O error" rows are Linux
        // errno values.
        const FileError error = FileErrorFromErrno(c.error);
        EXPECT_EQ(error.Code(), c.code);
        EXPECT_STREQ(error.what(), c.message);
    }
}

} // namespace
} // namespace nebulor
