#include "scene/LinkFollowing.h"

#include "scene/FileError.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace nebulor {

namespace {

FileDescriptor OpenFolder(const std::filesystem::path& folder) {
    FileDescriptor descriptor(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!descriptor.IsOpen()) {
        // A folder on the path that does not exist is a bad name, not a missing file.
        throw FileErrorFromErrno(errno == ENOENT ? ENOTDIR : errno);
    }
    return descriptor;
}

// The kernel's rule for following a link (may_follow_link): a sticky folder that everyone may write to
// only lends its links to their owner and to links of the folder's own owner.
bool MayFollow(const struct stat& link, const struct stat& folder) {
    const bool stickyForEveryone = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !stickyForEveryone || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

} // namespace

LinkedFile FollowLinks(const std::string& path) {
    constexpr int MaxLinks = 40; // as the kernel allows on one path
    std::filesystem::path current(path);
    for (int link = 0; link <= MaxLinks; ++link) {
        if (!current.has_filename()) {
            // "folder/" names the folder itself, which holds no scene.
            throw FileError(FileAccessDenied);
        }
        const std::filesystem::path folderPath = current.has_parent_path() ? current.parent_path() : ".";
        LinkedFile file{OpenFolder(folderPath), current.filename().string()};
        struct stat status {};
        if (fstatat(file.Folder.Get(), file.Name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                return file;
            }
            throw FileErrorFromErrno(errno);
        }
        if (!S_ISLNK(status.st_mode)) {
            return file;
        }
        struct stat folder {};
        if (fstat(file.Folder.Get(), &folder) != 0) {
            throw FileErrorFromErrno(errno);
        }
        if (!MayFollow(status, folder)) {
            throw FileError(FileAccessDenied);
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlinkat(file.Folder.Get(), file.Name.c_str(), target.data(), target.size());
        if (length < 0) {
            throw FileErrorFromErrno(errno);
        }
        if (static_cast<std::size_t>(length) == target.size()) {
            throw FileErrorFromErrno(ENAMETOOLONG);
        }
        target.resize(static_cast<std::size_t>(length));
        // The kernel resolves ".." in a link after the folders before it, so joining the texts is exact.
        current = folderPath / target;
    }
    throw FileErrorFromErrno(ELOOP);
}

} // namespace nebulor
