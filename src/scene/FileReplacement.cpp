#include "scene/FileReplacement.h"

#include "scene/FileError.h"
#include "scene/PathParts.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace nebulor {

namespace {

// Creating a file says ENOENT only when a directory on its path is missing.
FileError CreationError(int error) {
    return FileErrorFromErrno(error == ENOENT ? ENOTDIR : error);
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

void WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileErrorFromErrno(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Creates or empties the file, then writes it from the start: a failure part way leaves it incomplete.
void WriteInPlace(const std::string& path, std::string_view bytes) {
    Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.Get() < 0) {
        throw CreationError(errno);
    }
    WriteAll(file.Get(), bytes);
    file.CloseChecked();
}

// Saving through a link updates the file it points to and keeps the link.
std::string FollowLinks(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        return path;
    }
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A temporary file beside the target, removed again unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target)
        : name_(DirectoryOf(target) + "/." + FileNameOf(target).substr(0, MaxNamePart) + ".XXXXXX"),
          file_(mkostemp(name_.data(), O_CLOEXEC)) {}
    ~TemporaryFile() {
        if (!renamed_ && file_.Get() >= 0) {
            unlink(name_.c_str());
        }
    }

    bool Created() const { return file_.Get() >= 0; }
    Descriptor& File() { return file_; }

    void RenameTo(const std::string& target) {
        if (rename(name_.c_str(), target.c_str()) != 0) {
            throw CreationError(errno);
        }
        renamed_ = true;
    }

private:
    // Leaves room for the dot and the suffix within the usual 255-byte limit on a file name.
    static constexpr std::size_t MaxNamePart = 200;
    std::string name_;
    Descriptor file_;
    bool renamed_ = false;
};

} // namespace

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
    const std::string target = FollowLinks(path);
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        throw FileErrorFromErrno(EISDIR);
    }
    if (exists && !S_ISREG(old.st_mode)) {
        // A device or a pipe holds no content to keep, and must not be renamed over.
        WriteInPlace(target, bytes);
        return;
    }
    if (exists && access(target.c_str(), W_OK) != 0) {
        throw FileErrorFromErrno(errno);
    }
    TemporaryFile temporary(target);
    if (!temporary.Created()) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) {
            WriteInPlace(target, bytes);
            return;
        }
        throw CreationError(error);
    }
    const int descriptor = temporary.File().Get();
    // Best effort: file systems without Unix permissions refuse these, and the content matters more.
    [[maybe_unused]] const int modeKept = fchmod(descriptor, exists ? old.st_mode & 07777 : NewFileMode());
    [[maybe_unused]] const int ownerKept = exists ? fchown(descriptor, old.st_uid, old.st_gid) : 0;
    WriteAll(descriptor, bytes);
    if (fsync(descriptor) != 0) {
        throw FileErrorFromErrno(errno);
    }
    temporary.File().CloseChecked();
    temporary.RenameTo(target);
    // So that the rename itself survives a crash; the content already has.
    Descriptor directory(open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0) {
        [[maybe_unused]] const int synced = fsync(directory.Get());
    }
}

} // namespace nebulor
