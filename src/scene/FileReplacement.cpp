#include "scene/FileReplacement.h"

#include "scene/FileError.h"
#include "scene/PathParts.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace nebulor {

namespace {

// Creating a file says ENOENT only when a directory on its path is missing.
FileError CreationError(int error) {
    return FileErrorFromErrno(error == ENOENT ? ENOTDIR : error);
}

void ThrowIfFailed(int result) {
    if (result != 0) {
        throw FileErrorFromErrno(errno);
    }
}

class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return descriptor_; }

    // Closes now; a failure here (a delayed write error, for instance) is the write's failure.
    void CloseChecked() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        // Linux releases the descriptor even when close reports EINTR, so that is no failure.
        if (close(descriptor) != 0 && errno != EINTR) {
            throw FileErrorFromErrno(errno);
        }
    }

private:
    int descriptor_;
};

void WriteAllAt(int descriptor, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t written = pwrite(descriptor, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileErrorFromErrno(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
}

std::string ReadAll(int descriptor) {
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = pread(descriptor, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileErrorFromErrno(errno);
        }
        if (count == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

// The file a save through path changes: every symbolic link followed, also the last one when the file
// it names does not exist yet.
std::string FollowLinks(std::string path) {
    constexpr int MaxLinks = 40; // as the system allows on one path
    for (int link = 0; link < MaxLinks; ++link) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            throw FileErrorFromErrno(errno);
        }
        if (static_cast<std::size_t>(length) == target.size()) {
            throw FileErrorFromErrno(ENAMETOOLONG);
        }
        target.resize(static_cast<std::size_t>(length));
        // The system resolves ".." in the link after the folders before it, so joining the texts is exact.
        path = target.starts_with('/') ? target : DirectoryOf(path) + "/" + target;
    }
    throw FileErrorFromErrno(ELOOP);
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Whether the new file, made by this user, can take the old one's owner, group and mode.
bool TakesIdentity(int descriptor, const struct stat& old) {
    // chown first: it clears the set-user-ID and set-group-ID bits, which chmod then sets again.
    if (fchown(descriptor, old.st_uid, old.st_gid) != 0 || fchmod(descriptor, old.st_mode & 07777) != 0) {
        return false;
    }
    struct stat made {};
    return fstat(descriptor, &made) == 0 && made.st_uid == old.st_uid && made.st_gid == old.st_gid &&
           (made.st_mode & 07777) == (old.st_mode & 07777);
}

bool HasAccessControlList(const std::string& path) {
    return getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) >= 0;
}

// So that a rename survives a crash; the content already has.
void SyncDirectoryOf(const std::string& path) {
    const Descriptor directory(open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0) {
        [[maybe_unused]] const int synced = fsync(directory.Get());
    }
}

// A temporary file beside the target, removed again unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target)
        : name_(DirectoryOf(target) + "/." + FileNameOf(target).substr(0, MaxNamePart) + ".XXXXXX"),
          file_(mkostemp(name_.data(), O_CLOEXEC)), created_(file_.Get() >= 0) {}
    ~TemporaryFile() {
        if (created_ && !renamed_) {
            unlink(name_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Created() const { return created_; }
    Descriptor& File() { return file_; }

    // False when the folder does not allow it, as a sticky folder refuses it over another user's file.
    bool RenameOver(const std::string& target) {
        if (rename(name_.c_str(), target.c_str()) != 0) {
            if (errno == EPERM || errno == EACCES) {
                return false;
            }
            throw CreationError(errno);
        }
        renamed_ = true;
        return true;
    }

private:
    // Leaves room for the dot and the suffix within the usual 255-byte limit on a file name.
    static constexpr std::size_t MaxNamePart = 200;
    std::string name_;
    Descriptor file_;
    bool created_;
    bool renamed_ = false;
};

void WriteAndSync(Descriptor& file, std::string_view bytes) {
    WriteAllAt(file.Get(), bytes, 0);
    ThrowIfFailed(fsync(file.Get()));
    file.CloseChecked();
}

void CreateFile(const std::string& target, std::string_view bytes) {
    TemporaryFile temporary(target);
    if (!temporary.Created()) {
        throw CreationError(errno);
    }
    // Best effort: file systems without Unix permissions refuse it, and the content matters more.
    [[maybe_unused]] const int modeSet = fchmod(temporary.File().Get(), NewFileMode());
    WriteAndSync(temporary.File(), bytes);
    if (!temporary.RenameOver(target)) {
        throw FileError(FileAccessDenied);
    }
    SyncDirectoryOf(target);
}

// The complete new content in a temporary file, renamed over the old file. False, with nothing
// changed, where the new file could not keep the old one's identity or the folder refuses the rename.
bool ReplaceByRename(const std::string& target, std::string_view bytes, const struct stat& old) {
    TemporaryFile temporary(target);
    if (!temporary.Created() || !TakesIdentity(temporary.File().Get(), old)) {
        return false;
    }
    WriteAndSync(temporary.File(), bytes);
    if (!temporary.RenameOver(target)) {
        return false;
    }
    SyncDirectoryOf(target);
    return true;
}

// Overwrites the file without emptying it first. On a failure the old bytes go back where they were,
// which needs no new space, and the old length is restored, so a full disk leaves the file as it was.
void OverwriteInPlace(const std::string& target, std::string_view bytes) {
    // Without O_CREAT, which a sticky folder may refuse for another user's file; O_NONBLOCK, so that a
    // pipe put in the file's place meanwhile cannot block.
    Descriptor file(open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0) {
        throw FileErrorFromErrno(errno);
    }
    struct stat status {};
    ThrowIfFailed(fstat(file.Get(), &status));
    RefuseUnlessRegularFile(status.st_mode);
    const std::string old = ReadAll(file.Get());
    try {
        WriteAllAt(file.Get(), bytes, 0);
        ThrowIfFailed(ftruncate(file.Get(), static_cast<off_t>(bytes.size())));
        ThrowIfFailed(fsync(file.Get()));
    } catch (const FileError&) {
        try {
            WriteAllAt(file.Get(), old, 0);
        } catch (const FileError&) {
            // The first failure is the one to report.
        }
        [[maybe_unused]] const int truncated = ftruncate(file.Get(), static_cast<off_t>(old.size()));
        [[maybe_unused]] const int synced = fsync(file.Get());
        throw;
    }
    file.CloseChecked();
}

} // namespace

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
    const std::string target = FollowLinks(path);
    struct stat old {};
    if (stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT) {
            throw FileErrorFromErrno(errno);
        }
        CreateFile(target, bytes);
        return;
    }
    RefuseUnlessRegularFile(old.st_mode);
    // Neither way may get round a file's own protection against writing.
    ThrowIfFailed(faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS));
    // A second link would keep the old content under its other name.
    const bool renameKeepsIdentity = old.st_nlink == 1 && !HasAccessControlList(target);
    if (!renameKeepsIdentity || !ReplaceByRename(target, bytes, old)) {
        OverwriteInPlace(target, bytes);
    }
}

} // namespace nebulor
