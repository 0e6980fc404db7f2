#include "files/TemporaryFile.h"

#include "files/FileDescriptor.h"
#include "files/FileError.h"
#include "files/SameFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nebulor {

namespace {

constexpr std::size_t RandomLength = 6;
constexpr int NameTries = 100;

// What a hidden name says of the file: complete new content, a complete copy of the old, or either of them
// still being written (where the file system has no unnamed files).
constexpr char NewKind[] = "new";
constexpr char OldKind[] = "old";
constexpr char PartKind[] = "part";

// The start of the names: base (beside a file its name after a dot), then the kind. base stays whole wherever
// the names fit the usual 255-byte limit on a file name (always for names up to 234 bytes, so that what
// earlier versions left for them, which cut names at 200 bytes, is still found); a longer one is cut, and
// a hash of the whole follows it, so that two names that begin alike never share their files.
std::string HiddenPrefix(const std::string& base, const char* kind) {
    constexpr std::size_t MaxBase = 255 - (sizeof ".nebulor-part-" - 1) - RandomLength;
    constexpr std::size_t HashDigits = 16;
    std::string start = base;
    if (base.size() > MaxBase) {
        std::uint64_t hash = 0xcbf29ce484222325; // 64-bit FNV-1a: the same in every version of the program
        for (const unsigned char byte : base) {
            hash = (hash ^ byte) * 0x100000001b3;
        }
        start = base.substr(0, MaxBase - 1 - HashDigits) + "~";
        for (int shift = 4 * (HashDigits - 1); shift >= 0; shift -= 4) {
            start += "0123456789abcdef"[(hash >> shift) & 0xF];
        }
    }
    return start + ".nebulor-" + kind + "-";
}

constexpr char RandomAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string RandomName(const std::string& prefix) {
    // Only the name's uniqueness rests on it, and O_EXCL or linkat check that.
    std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof RandomAlphabet - 2);
    std::string name = prefix;
    for (std::size_t i = 0; i < RandomLength; ++i) {
        name += RandomAlphabet[pick(source)];
    }
    return name;
}

bool IsRandomPart(const char* text) {
    for (std::size_t i = 0; i < RandomLength; ++i) {
        const char c = text[i];
        const bool alphanumeric = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alphanumeric) {
            return false;
        }
    }
    return text[RandomLength] == '\0';
}

// Whether an unnamed file is all the file system lacks, so that a named one may take its place.
bool UnnamedFilesUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

} // namespace

TemporaryFile::TemporaryFile(int folder, const std::string& base, Content content, mode_t mode)
    : folder_(folder), prefix_(HiddenPrefix(base, content == Content::New ? NewKind : OldKind)) {
    descriptor_ = openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (descriptor_ < 0 && UnnamedFilesUnsupported(errno)) {
        // Named from the start, as a file still being written: a crash must not leave an incomplete file
        // under a name that promises the whole content.
        const std::string partPrefix = HiddenPrefix(base, PartKind);
        for (int attempt = 0; attempt < NameTries && descriptor_ < 0; ++attempt) {
            hiddenName_ = RandomName(partPrefix);
            descriptor_ = openat(folder_, hiddenName_.c_str(),
                                 O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
            if (descriptor_ < 0 && errno != EEXIST) {
                break;
            }
        }
        named_ = descriptor_ >= 0;
        partial_ = named_;
    }
    if (descriptor_ < 0) {
        // Creating a file says ENOENT only when its folder has gone meanwhile.
        throw FileErrorFromErrno(errno == ENOENT ? ENOTDIR : errno);
    }
    // Nobody else knows the file yet, so the lock is free; it goes with the last descriptor.
    [[maybe_unused]] const int locked = flock(descriptor_, LOCK_EX | LOCK_NB);
}

TemporaryFile::~TemporaryFile() {
    if (named_ && !kept_) {
        // Only if the name still holds this file.
        struct stat own {};
        struct stat named {};
        if (fstat(descriptor_, &own) == 0 &&
            fstatat(folder_, hiddenName_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(own, named)) {
            unlinkat(folder_, hiddenName_.c_str(), 0);
        }
    }
    close(descriptor_);
}

bool TemporaryFile::LinkAs(const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
    if (linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    // Without /proc, the system call that needs no path (allowed only with CAP_DAC_READ_SEARCH).
    return errno == ENOENT && linkat(descriptor_, "", folder_, name.c_str(), AT_EMPTY_PATH) == 0;
}

bool TemporaryFile::MoveWithoutReplacing(const std::string& from, const std::string& to) const {
    if (renameat2(folder_, from.c_str(), folder_, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL) {
        return false;
    }
    // A file system without the flag (NFS, many FUSE ones): a second link is never made over a file
    // either, and the first one then goes. NFS may report a link that it made as failed when it answers
    // a request twice; the count of links tells.
    struct stat own {};
    struct stat named {};
    if (linkat(folder_, from.c_str(), folder_, to.c_str(), 0) == 0 ||
        (errno == EEXIST && fstat(descriptor_, &own) == 0 && own.st_nlink == 2 &&
         fstatat(folder_, to.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(own, named))) {
        unlinkat(folder_, from.c_str(), 0);
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
        return false;
    }
    // Nor hard links (FAT and the like): looked at just before renaming, the nearest such a file system
    // comes to it.
    if (fstatat(folder_, to.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return renameat(folder_, from.c_str(), folder_, to.c_str()) == 0;
}

void TemporaryFile::Name() {
    if (named_ && !partial_) {
        return;
    }
    for (int attempt = 0; attempt < NameTries; ++attempt) {
        const std::string name = RandomName(prefix_);
        if (partial_ ? MoveWithoutReplacing(hiddenName_, name) : LinkAs(name)) {
            hiddenName_ = name;
            named_ = true;
            partial_ = false;
            return;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    throw FileErrorFromErrno(errno == ENOENT ? ENOTDIR : errno);
}

void TemporaryFile::Keep() {
    // An unnamed file would go with its descriptor.
    try {
        Name();
    } catch (const FileError&) {
    }
    kept_ = true;
}

bool TemporaryFile::TakePlaceOf(const std::string& name) {
    Name();
    if (renameat(folder_, hiddenName_.c_str(), folder_, name.c_str()) != 0) {
        if (errno == EPERM || errno == EBUSY) {
            return false;
        }
        throw FileErrorFromErrno(errno);
    }
    named_ = false;
    return true;
}

void TemporaryFile::BecomeNew(const std::string& name) {
    // Neither way replaces a file that appeared meanwhile.
    if (!(named_ ? MoveWithoutReplacing(hiddenName_, name) : LinkAs(name))) {
        throw FileErrorFromErrno(errno);
    }
    named_ = false;
}

void RemoveLeftovers(int folder, const std::string& name) {
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(fdopendir(listing), closedir);
    if (!entries) {
        close(listing);
        return;
    }
    const std::string base = "." + name;
    const auto isNamed = [&](const char* entry, const char* kind) {
        const std::string prefix = HiddenPrefix(base, kind);
        return std::string_view(entry).starts_with(prefix) && IsRandomPart(entry + prefix.size());
    };
    // Every name of this file's: the file's own, its leftovers and its copies of old content.
    struct Name {
        std::string Text;
        dev_t Device;
        ino_t Inode;
        bool Leftover; // never a copy of old content: after a crash it may be the only one
        bool Gone = false;
    };
    std::vector<Name> names;
    while (const dirent* entry = readdir(entries.get())) {
        const bool leftover = isNamed(entry->d_name, NewKind) || isNamed(entry->d_name, PartKind);
        struct stat named {};
        if ((leftover || isNamed(entry->d_name, OldKind) || entry->d_name == name) &&
            fstatat(listing, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0) {
            names.push_back({entry->d_name, named.st_dev, named.st_ino, leftover});
        }
    }
    for (Name& leftover : names) {
        if (!leftover.Leftover) {
            continue;
        }
        const FileDescriptor file(openat(listing, leftover.Text.c_str(),
                                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (!file.IsOpen() || fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            opened.st_uid != geteuid()) {
            continue;
        }
        // A file gets its next name by a second link where the file system cannot rename without replacing,
        // and a crash may come before the first goes: a leftover may share its file with the file itself,
        // with a copy of old content or with another leftover. Its name goes where these names are all the
        // file has, so that nothing of it is lost; a link anywhere else keeps it.
        const auto links = std::count_if(names.begin(), names.end(), [&](const Name& other) {
            return !other.Gone && other.Device == opened.st_dev && other.Inode == opened.st_ino;
        });
        if (static_cast<nlink_t>(links) != opened.st_nlink) {
            continue;
        }
        // A save in progress holds its file locked; a crashed one holds nothing.
        if (flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
            continue;
        }
        struct stat named {};
        if (fstatat(listing, leftover.Text.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(opened, named) && unlinkat(listing, leftover.Text.c_str(), 0) == 0) {
            leftover.Gone = true;
        }
    }
}

} // namespace nebulor
