#pragma once

#include "files/FileDescriptor.h"

#include <string>

namespace nebulor {

// The file that a path names once every symbolic link in its last part has been followed: its folder,
// open, and its name there, which may not exist yet.
struct LinkedFile {
    FileDescriptor Folder; // O_PATH
    std::string Name;      // one part of a path, never empty
};

// Follows the links the way the kernel does with fs.protected_symlinks set, whatever the setting, to
// folders on the way as in the last part: a link in a sticky folder that anyone may write to is followed
// only by its owner or when the folder's owner owns it, so that nobody can plant a link in /tmp that
// makes another user's save overwrite or open a file of theirs. Such a link gives "File access denied"
// (5), as does a path that names a folder; a missing folder on the path "Invalid filename" (3). Throws
// FileError.
LinkedFile FollowLinks(const std::string& path);

} // namespace nebulor
