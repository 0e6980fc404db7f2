#include "files/FileReplacement.h"

#include "files/FileDescriptor.h"
#include "files/FileError.h"
#include "files/LinkFollowing.h"
#include "files/TemporaryFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace nebulor {

namespace {

constexpr std::size_t ChunkBytes = 64 * 1024;

void ThrowIfFailed(int result) {
    if (result != 0) {
        throw FileErrorFromErrno(errno);
    }
}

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

// Writes from the start of a file: small pieces gathered into chunks, long ones as they stand, with a
// stopping point after every chunk. It may go back over what it wrote, and read it again.
class FileSink : public RandomAccessSink {
public:
    FileSink(int descriptor, FileProgress& progress) : descriptor_(descriptor), progress_(progress) {
        buffer_.reserve(ChunkBytes);
    }

    void Write(std::string_view bytes) override {
        if (buffer_.size() + bytes.size() <= ChunkBytes) {
            buffer_ += bytes;
            Advance(bytes.size());
            if (buffer_.size() == ChunkBytes) {
                Flush();
            }
            return;
        }
        Flush();
        while (bytes.size() >= ChunkBytes) {
            WriteChunk(bytes.substr(0, ChunkBytes), position_);
            Advance(ChunkBytes);
            bytes.remove_prefix(ChunkBytes);
        }
        bufferStart_ = position_;
        buffer_ = bytes;
        Advance(bytes.size());
    }

    std::uint64_t Size() const override { return size_; }

    void Seek(std::uint64_t offset) override {
        if (offset > size_) {
            throw FileErrorFromErrno(EINVAL);
        }
        Flush();
        position_ = static_cast<off_t>(offset);
        bufferStart_ = position_;
    }

    std::uint64_t Position() const override { return static_cast<std::uint64_t>(position_); }

    std::size_t Read(std::uint64_t offset, char* buffer, std::size_t size) override {
        Flush();
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - std::min(offset, size_)));
        std::size_t done = 0;
        while (done < wanted) {
            const ssize_t got =
                pread(descriptor_, buffer + done, wanted - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                throw FileErrorFromErrno(errno);
            }
            if (got == 0) {
                break; // cut short by someone else meanwhile
            }
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

    void Flush() {
        if (!buffer_.empty()) {
            WriteChunk(buffer_, bufferStart_);
            buffer_.clear();
        }
        bufferStart_ = position_;
    }

private:
    void Advance(std::size_t bytes) {
        position_ += static_cast<off_t>(bytes);
        size_ = std::max(size_, static_cast<std::uint64_t>(position_));
    }

    void WriteChunk(std::string_view chunk, off_t offset) {
        WriteAllAt(descriptor_, chunk, offset);
        progress_.Add(chunk.size());
        progress_.StoppingPoint();
    }

    int descriptor_;
    FileProgress& progress_;
    std::string buffer_; // bytes that belong at bufferStart_
    off_t bufferStart_ = 0;
    off_t position_ = 0; // where the next byte goes
    std::uint64_t size_ = 0;
};

// Writes the content from the start of the file, cuts the file to its length and makes it durable.
void WriteContent(int descriptor, const FileContent& content, FileProgress& progress) {
    FileSink sink(descriptor, progress);
    content.WriteTo(sink);
    sink.Flush();
    ThrowIfFailed(ftruncate(descriptor, static_cast<off_t>(sink.Size())));
    ThrowIfFailed(fsync(descriptor));
}

// Copies the first length bytes of one file to the start of another, in the kernel where it can.
void CopyBytes(int from, int to, off_t length, FileProgress* progress) {
    off_t done = 0;
    bool inKernel = true;
    std::string buffer;
    while (done < length) {
        const auto chunk = static_cast<std::size_t>(std::min<off_t>(length - done, 16 * ChunkBytes));
        ssize_t copied = -1;
        if (inKernel) {
            off_t in = done;
            off_t out = done;
            copied = copy_file_range(from, &in, to, &out, chunk, 0);
            if (copied < 0 && errno != EINTR) {
                // Across file systems, or where the file system cannot: by hand.
                inKernel = false;
                continue;
            }
        } else {
            buffer.resize(ChunkBytes);
            copied = pread(from, buffer.data(), std::min(chunk, buffer.size()), done);
            if (copied > 0) {
                WriteAllAt(to, std::string_view(buffer.data(), static_cast<std::size_t>(copied)), done);
            }
        }
        if (copied < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileErrorFromErrno(errno);
        }
        if (copied == 0) {
            break; // the file got shorter meanwhile
        }
        done += copied;
        if (progress != nullptr) {
            progress->Add(static_cast<std::uint64_t>(copied));
            progress->StoppingPoint();
        }
    }
}

void SyncFolder(int folder) {
    const FileDescriptor listing(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing.IsOpen()) {
        [[maybe_unused]] const int synced = fsync(listing.Get());
    }
}

// A file's extended attributes (its access list among them) by name; nothing when it cannot say.
std::optional<std::map<std::string, std::string>> ExtendedAttributes(int descriptor) {
    std::string names;
    for (;;) {
        const ssize_t size = flistxattr(descriptor, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP ? std::optional(std::map<std::string, std::string>{}) : std::nullopt;
        }
        names.resize(static_cast<std::size_t>(size));
        const ssize_t listed = flistxattr(descriptor, names.data(), names.size());
        if (listed >= 0) {
            names.resize(static_cast<std::size_t>(listed));
            break;
        }
        if (errno != ERANGE) {
            return std::nullopt;
        }
    }
    std::map<std::string, std::string> attributes;
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.c_str() + at);
        at += name.size() + 1;
        std::string value;
        for (;;) {
            const ssize_t size = fgetxattr(descriptor, name.c_str(), nullptr, 0);
            if (size < 0) {
                return std::nullopt;
            }
            value.resize(static_cast<std::size_t>(size));
            const ssize_t read = fgetxattr(descriptor, name.c_str(), value.data(), value.size());
            if (read >= 0) {
                value.resize(static_cast<std::size_t>(read));
                break;
            }
            if (errno != ERANGE) {
                return std::nullopt;
            }
        }
        attributes.emplace(name, std::move(value));
    }
    return attributes;
}

// Gives the new file everything of the old one that a rename would otherwise lose: owner, group, mode,
// access list and every other extended attribute, and drops what the new one got of its own (an access
// list inherited from the folder's default one). Then checks the outcome: the system may grant a call
// and still not do all of it (chmod drops the set-group-ID bit for a group the user is not in), and
// what it did not do must not be lost. False where the old file would not survive whole.
bool TakesIdentity(int made, int oldFile, const struct stat& old) {
    const auto oldAttributes = ExtendedAttributes(oldFile);
    const auto madeAttributes = ExtendedAttributes(made);
    if (!oldAttributes || !madeAttributes) {
        return false;
    }
    // chown first: it clears the set-user-ID and set-group-ID bits, which chmod then sets again.
    if (fchown(made, old.st_uid, old.st_gid) != 0) {
        return false;
    }
    for (const auto& [name, value] : *madeAttributes) {
        if (!oldAttributes->contains(name) && fremovexattr(made, name.c_str()) != 0) {
            return false;
        }
    }
    for (const auto& [name, value] : *oldAttributes) {
        if (fsetxattr(made, name.c_str(), value.data(), value.size(), 0) != 0) {
            return false;
        }
    }
    if (fchmod(made, old.st_mode & 07777) != 0) {
        return false;
    }
    struct stat result {};
    return fstat(made, &result) == 0 && result.st_uid == old.st_uid && result.st_gid == old.st_gid &&
           (result.st_mode & 07777) == (old.st_mode & 07777) && ExtendedAttributes(made) == oldAttributes;
}

void CreateFile(const LinkedFile& target, const FileContent& content, FileProgress& progress) {
    TemporaryFile made(target.Folder.Get(), "." + target.Name, TemporaryFile::Content::New, 0666);
    WriteContent(made.Descriptor(), content, progress);
    progress.StoppingPoint();
    made.BecomeNew(target.Name);
    SyncFolder(target.Folder.Get());
}

// The complete new content in a file of its own, renamed over the old file. False, with nothing
// changed, where the new file could not take over all of the old one, the folder refuses or the old file
// is a mount point.
bool ReplaceByRename(const LinkedFile& target, const FileContent& content, FileProgress& progress,
                     const struct stat& old) {
    const FileDescriptor oldFile(openat(target.Folder.Get(), target.Name.c_str(),
                                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!oldFile.IsOpen() || fstat(oldFile.Get(), &opened) != 0 || opened.st_ino != old.st_ino ||
        opened.st_dev != old.st_dev) {
        return false;
    }
    std::optional<TemporaryFile> made;
    try {
        made.emplace(target.Folder.Get(), "." + target.Name, TemporaryFile::Content::New, 0600);
    } catch (const FileError&) {
        return false; // a folder that takes no new file: written in place
    }
    if (!TakesIdentity(made->Descriptor(), oldFile.Get(), old)) {
        return false;
    }
    WriteContent(made->Descriptor(), content, progress);
    progress.StoppingPoint();
    made->Name();
    progress.StoppingPoint();
    if (!made->TakePlaceOf(target.Name)) {
        return false;
    }
    SyncFolder(target.Folder.Get());
    return true;
}

// Where a copy of the old bytes goes when the file's own folder takes none: $XDG_STATE_HOME/nebulor, else
// ~/.local/state/nebulor, made when missing. Kept across a restart, unlike the temporary folder, which is
// emptied at boot; this user's, and nobody else may change what lies there. Throws FileError.
FileDescriptor OpenRecoveryFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string folder;
    if (state != nullptr && state[0] == '/') {
        folder = state;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            const passwd* user = getpwuid(geteuid());
            home = user != nullptr ? user->pw_dir : "/";
        }
        folder = std::string(home) + "/.local/state";
    }
    folder += "/nebulor";
    // Every missing folder on the way made as the XDG rules ask, for this user alone.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        mkdir(folder.substr(0, slash).c_str(), 0700);
    }
    mkdir(folder.c_str(), 0700);
    FileDescriptor opened(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat status {};
    if (!opened.IsOpen() || fstat(opened.Get(), &status) != 0) {
        throw FileErrorFromErrno(errno);
    }
    if (status.st_uid != geteuid() || (status.st_mode & 0022) != 0) {
        throw FileErrorFromErrno(EACCES);
    }
    return opened;
}

// The name of a copy in the recovery folder: the file's full path with "%" for each "/", which tells whose
// copy it is.
std::string RecoveryBase(const LinkedFile& target, const std::string& path) {
    std::string folder(PATH_MAX, '\0');
    const std::string self = "/proc/self/fd/" + std::to_string(target.Folder.Get());
    const ssize_t length = readlink(self.c_str(), folder.data(), folder.size());
    std::string full =
        length > 0 ? folder.substr(0, static_cast<std::size_t>(length)) + "/" + target.Name : path;
    std::replace(full.begin(), full.end(), '/', '%');
    return full;
}

// Whoever may read the file may read the copy of its old content: another user's file keeps its owner
// able to read it after a crash. The file's group and mode, where the copy may take that group; otherwise
// without the group's rights, which would go to a group of the copier's.
void ShareAsTheFileIs(int copy, const struct stat& file) {
    const bool sameGroup = fchown(copy, static_cast<uid_t>(-1), file.st_gid) == 0;
    [[maybe_unused]] const int changed =
        fchmod(copy, ((file.st_mode & 0777) | 0600) & (sameGroup ? 0777 : 0707));
}

// A complete, durable, named copy of the file's old bytes in folder: shared as the file is beside it, and
// for this user alone in the recovery folder, which others may be able to list.
void MakeCopy(std::optional<TemporaryFile>& copy, int folder, const std::string& base, int file,
              const struct stat& status, bool beside, FileProgress& progress) {
    copy.emplace(folder, base, TemporaryFile::Content::Old, 0600);
    if (beside) {
        ShareAsTheFileIs(copy->Descriptor(), status);
    }
    CopyBytes(file, copy->Descriptor(), status.st_size, &progress);
    ThrowIfFailed(fsync(copy->Descriptor()));
    copy->Name();
    SyncFolder(folder);
}

// Overwrites the file without emptying it first, once its old bytes lie whole in a named copy, where they
// survive a crash: beside it, else in the recovery folder; where neither takes one, nothing is written. On
// a failure or a Cancel the old bytes go back and the old length is restored, so a full disk leaves the
// file as it was.
void OverwriteInPlace(const LinkedFile& target, const std::string& path, const FileContent& content,
                      FileProgress& progress) {
    // Without O_CREAT, which a sticky folder may refuse for another user's file; O_NONBLOCK, so that a
    // pipe put in the file's place meanwhile cannot block.
    FileDescriptor file(openat(target.Folder.Get(), target.Name.c_str(),
                               O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen()) {
        throw FileErrorFromErrno(errno == ELOOP ? EACCES : errno);
    }
    struct stat status {};
    ThrowIfFailed(fstat(file.Get(), &status));
    RefuseUnlessRegularFile(status.st_mode);
    progress.SetTotal(static_cast<std::uint64_t>(status.st_size) + content.Size);

    FileDescriptor recoveryFolder; // outlives the copy made in it
    std::optional<TemporaryFile> copy;
    try {
        MakeCopy(copy, target.Folder.Get(), "." + target.Name, file.Get(), status, true, progress);
    } catch (const FileError& besideFailure) {
        // A full disk or a folder without rights: the reason beside the file is the one to report when the
        // recovery folder takes no copy either.
        copy.reset();
        try {
            recoveryFolder = OpenRecoveryFolder();
            progress.SetTotal(progress.Total() + static_cast<std::uint64_t>(status.st_size));
            MakeCopy(copy, recoveryFolder.Get(), RecoveryBase(target, path), file.Get(), status, false,
                     progress);
        } catch (const FileError&) {
            throw besideFailure;
        }
    }
    progress.StoppingPoint();

    try {
        WriteContent(file.Get(), content, progress);
    } catch (...) {
        try {
            CopyBytes(copy->Descriptor(), file.Get(), status.st_size, nullptr);
            ThrowIfFailed(ftruncate(file.Get(), status.st_size));
            ThrowIfFailed(fsync(file.Get()));
        } catch (const FileError&) {
            // The copy is now the only whole old content: it stays. The first failure is the one to report.
            copy->Keep();
        }
        throw;
    }
    file.CloseChecked();
}

} // namespace

void ReplaceFileContents(const std::string& path, const FileContent& content, FileProgress& progress) {
    const LinkedFile target = FollowLinks(path);
    progress.SetTotal(content.Size);
    struct stat old {};
    if (fstatat(target.Folder.Get(), target.Name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            throw FileErrorFromErrno(errno);
        }
        CreateFile(target, content, progress);
        RemoveLeftovers(target.Folder.Get(), target.Name);
        return;
    }
    // A link put in the file's place since it was followed is not followed now.
    RefuseUnlessRegularFile(old.st_mode);
    // Neither way may get round a file's own protection against writing.
    ThrowIfFailed(
        faccessat(target.Folder.Get(), target.Name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW));
    // A second link would keep the old content under its other name.
    if (old.st_nlink != 1 || !ReplaceByRename(target, content, progress, old)) {
        OverwriteInPlace(target, path, content, progress);
    }
    // Whichever way, what earlier crashed saves of the file left goes with this one's success.
    RemoveLeftovers(target.Folder.Get(), target.Name);
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
    FileProgress progress;
    ReplaceFileContents(path, {bytes.size(), [bytes](ByteSink& sink) { sink.Write(bytes); }}, progress);
}

} // namespace nebulor
