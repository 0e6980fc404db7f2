/*
 * Tells whether two statuses or two paths are of one file. Paths are followed as FollowLinks does,
 * then matched by folder and name, else by the device and inode of what each name holds.
 */
#include "files/SameFile.h"

#include "files/LinkFollowing.h"

#include <fcntl.h>

namespace nebulor {

bool SameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool SameFile(const std::string& first, const std::string& second) {
    const LinkedFile one = FollowLinks(first);
    const LinkedFile other = FollowLinks(second);
    struct stat oneFolder {};
    struct stat otherFolder {};
    // Matching folder and name needs no file there, so a file not yet made still counts as one.
    if (fstat(one.Folder.Get(), &oneFolder) == 0 && fstat(other.Folder.Get(), &otherFolder) == 0 &&
        SameFile(oneFolder, otherFolder) && one.Name == other.Name) {
        return true;
    }
    struct stat oneFile {};
    struct stat otherFile {};
    // Where either name holds nothing, or its status fails, the answer is false.
    return fstatat(one.Folder.Get(), one.Name.c_str(), &oneFile, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstatat(other.Folder.Get(), other.Name.c_str(), &otherFile, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameFile(oneFile, otherFile);
}

} // namespace nebulor
