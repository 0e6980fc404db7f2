#include "files/LinkFollowing.h"

#include "files/FileError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>

namespace nebulor {

namespace {

constexpr int MaxLinks = 40; // as the kernel allows on one path

FileDescriptor OpenFolder(int at, const char* name) {
    FileDescriptor folder(openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.IsOpen()) {
        // A folder on the path that does not exist, or is no folder, is a bad name, not a missing file.
        throw FileErrorFromErrno(errno == ENOENT ? ENOTDIR : errno);
    }
    return folder;
}

// The kernel's rule for following a link (may_follow_link): a sticky folder that everyone may write to
// only lends its links to their owner and to links of the folder's own owner.
bool MayFollow(const struct stat& link, const struct stat& folder) {
    const bool stickyForEveryone = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !stickyForEveryone || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

// The parts of a path between its slashes, empty ones and "." left out.
void PutPartsInFront(const std::string& path, std::deque<std::string>& parts) {
    std::deque<std::string> own;
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, end - at);
        if (!part.empty() && part != ".") {
            own.push_back(part);
        }
        at = end + 1;
    }
    parts.insert(parts.begin(), own.begin(), own.end());
}

} // namespace

// Walked one part at a time, as the kernel walks a path, so that the rule holds for a link to a folder on
// the way as for the last part, whatever fs.protected_symlinks says.
LinkedFile FollowLinks(const std::string& path) {
    if (path.empty() || path.back() == '/' || path == "." || path.ends_with("/.") || path == ".." ||
        path.ends_with("/..")) {
        // It names a folder, which holds no scene nor any output.
        throw FileError(FileAccessDenied);
    }
    std::deque<std::string> parts;
    PutPartsInFront(path, parts);
    FileDescriptor folder = OpenFolder(AT_FDCWD, path.front() == '/' ? "/" : ".");
    int links = 0;
    while (!parts.empty()) {
        std::string name = std::move(parts.front());
        parts.pop_front();
        const bool last = parts.empty();
        if (name == "..") {
            // As the kernel does: the folder above the one reached, links behind it already followed.
            if (last) {
                throw FileError(FileAccessDenied);
            }
            folder = OpenFolder(folder.Get(), "..");
            continue;
        }
        struct stat status {};
        if (fstatat(folder.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && last) {
                return {std::move(folder), std::move(name)};
            }
            throw FileErrorFromErrno(errno == ENOENT ? ENOTDIR : errno);
        }
        if (S_ISLNK(status.st_mode)) {
            struct stat folderStatus {};
            if (fstat(folder.Get(), &folderStatus) != 0) {
                throw FileErrorFromErrno(errno);
            }
            if (!MayFollow(status, folderStatus)) {
                throw FileError(FileAccessDenied);
            }
            if (++links > MaxLinks) {
                throw FileErrorFromErrno(ELOOP);
            }
            std::string target(PATH_MAX, '\0');
            const ssize_t length = readlinkat(folder.Get(), name.c_str(), target.data(), target.size());
            if (length < 0) {
                throw FileErrorFromErrno(errno);
            }
            if (static_cast<std::size_t>(length) == target.size()) {
                throw FileErrorFromErrno(ENAMETOOLONG);
            }
            target.resize(static_cast<std::size_t>(length));
            if (target.empty()) {
                throw FileErrorFromErrno(ENOENT);
            }
            if (last && (target.back() == '/' || target.ends_with("/.") || target.ends_with("/..") ||
                         target == "." || target == "..")) {
                throw FileError(FileAccessDenied);
            }
            PutPartsInFront(target, parts);
            if (target.front() == '/') {
                folder = OpenFolder(AT_FDCWD, "/");
            }
            continue;
        }
        if (last) {
            return {std::move(folder), std::move(name)};
        }
        folder = OpenFolder(folder.Get(), name.c_str());
    }
    // A link whose target names only the root or the folder itself.
    throw FileError(FileAccessDenied);
}

} // namespace nebulor
