/*
 * Saves files through ReplaceFileContents into a temporary folder and checks the bytes, mode,
 * owner, group, access list and link structure afterwards. Every case also compares the folder's
 * entries before and after, so a save must leave no extra name behind and remove none. The cases
 * cover new files, replaced files, symbolic and hard links, entries that are not regular files,
 * other users' rights, a full disk and a file size limit. Failures are caught by FileFailure or
 * FileFailureAs as a code and message pair. Cases that need root skip themselves when
 * CanSwitchUser or the small file system's mount fails.
 */
#include "scene/FileReplacement.h"

#include "support/FileFailure.h"
#include "support/OtherUser.h"
#include "support/SmallFileSystem.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace nebulor {
namespace {

namespace fs = std::filesystem;

// Old content used by most cases; the replacements are shorter, so a full equality check of the
// new bytes shows that no tail of the old content survived.
const std::string OldScene =
    "2\r\nSonce\r\n0\r\n0\r\n0\r\n0\r\n2000\r\n7\r\nKomet\r\n150\r\n0\r\n0\r\n15\r\n1\r\n2\r\n";

// Lists only the folder's direct entries, by name; comparing such sets before and after a save
// shows any leftover or lost name.
std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// On a failed stat the expectation is recorded but the zeroed struct is still returned, so the
// calling test carries on.
struct stat Status(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status;
}

// Masking with 07777 keeps the permission bits plus setuid, setgid and sticky, and drops the file
// type bits.
mode_t Mode(const std::string& path) {
    return Status(path).st_mode & 07777;
}

class FileReplacementTest : public testing::Test {
protected:
    // This member hides the free function of the same name, which is why other folders are listed
    // through nebulor::Entries.
    std::set<std::string> Entries() const { return nebulor::Entries(directory.Path()); }

    TemporaryDirectory directory;
};

TEST_F(FileReplacementTest, NewFileGetsTheUsualPermissions) {
    // A new file asked for with 0666 under umask 027 gets 0666 & ~027 = 0640, the mode checked
    // below.
    const mode_t previous = umask(027);
    const std::string path = directory / "new.nbl";
    ReplaceFileContents(path, "2\r\n");
    umask(previous);
    EXPECT_EQ(ReadBytes(path), "2\r\n");
    EXPECT_EQ(Mode(path), 0640u);
    EXPECT_EQ(Entries(), std::set<std::string>{"new.nbl"});
}

TEST_F(FileReplacementTest, ReplacedFileKeepsItsOwnerGroupAndMode) {
    const std::string path = directory / "old.nbl";
    WriteBytes(path, "a much longer old content that must vanish entirely");
    // Mode 0604, owner rw and others r, so a save that fell back to a default mode would not
    // match.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    // Without root the chown is skipped and the owner and group checks compare the test user's own
    // ids.
    if (CanSwitchUser()) {
        ASSERT_EQ(chown(path.c_str(), SomeoneElse, 4242), 0);
    }
    const struct stat before = Status(path);
    ReplaceFileContents(path, "0\r\n");
    EXPECT_EQ(ReadBytes(path), "0\r\n");
    const struct stat after = Status(path);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(Entries(), std::set<std::string>{"old.nbl"});
}

TEST_F(FileReplacementTest, SavingThroughALinkWritesTheFileItNames) {
    struct Case {
        const char* name;
        std::string target;
        bool targetExists;
    };
    fs::create_directory(directory / "real");
    for (const char* existing : {"absolute.nbl", "relative.nbl", "chained.nbl"}) {
        WriteBytes(directory / (std::string("real/") + existing), "old");
    }
    // A relative link into real/, so the case "link to a link" reaches its file through two links.
    fs::create_symlink("real/chained.nbl", directory / "chain.nbl");
    // Relative targets resolve against the test folder; the dangling target does not exist yet, so
    // saving must create real/dangling.nbl, as the final listing expects.
    const Case cases[] = {
        {"absolute link", directory / "real/absolute.nbl", true},
        {"relative link", "real/relative.nbl", true},
        {"dangling link", "real/dangling.nbl", false},
        {"link to a link", "chain.nbl", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path link = directory.Path() / (std::string(c.name) + ".nbl");
        fs::create_symlink(c.target, link);
        ASSERT_EQ(fs::exists(link), c.targetExists);
        ReplaceFileContents(link.string(), "new");
        // The link must still be a link with the same target: the save went to the file it names,
        // not over the link itself.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), c.target);
        EXPECT_EQ(ReadBytes(link.string()), "new");
    }
    EXPECT_TRUE(fs::is_symlink(directory / "chain.nbl"));
    EXPECT_EQ(Entries(), (std::set<std::string>{"real", "chain.nbl", "absolute link.nbl", "relative link.nbl",
                                                "dangling link.nbl", "link to a link.nbl"}));
    EXPECT_EQ(nebulor::Entries(directory.Path() / "real"),
              (std::set<std::string>{"absolute.nbl", "relative.nbl", "dangling.nbl", "chained.nbl"}));
}

TEST_F(FileReplacementTest, HardLinkedFileStaysOneFile) {
    const std::string path = directory / "scene.nbl";
    const std::string other = directory / "copy.nbl";
    WriteBytes(path, OldScene);
    // Both names share one inode; after the save both show the new bytes and still share that
    // inode, so the content changed under the same inode.
    fs::create_hard_link(path, other);
    ReplaceFileContents(path, "0\r\n");
    EXPECT_EQ(ReadBytes(path), "0\r\n");
    EXPECT_EQ(ReadBytes(other), "0\r\n");
    EXPECT_EQ(Status(path).st_ino, Status(other).st_ino);
    EXPECT_EQ(Entries(), (std::set<std::string>{"scene.nbl", "copy.nbl"}));
}

TEST_F(FileReplacementTest, AccessControlListIsKept) {
    const std::string path = directory / "shared.nbl";
    WriteBytes(path, OldScene);
    // Owner rw, user 1 rw, group r, mask rw, others r, in the system's binary form of such a list.
    constexpr uint32_t Anyone = 0xFFFFFFFF;
    const std::array<uint32_t, 11> list = {2,      0x00060001, Anyone, 0x00060002, SomeoneElse, 0x00040004,
                                           Anyone, 0x00060010, Anyone, 0x00040020, Anyone};
    // A file system that refuses the attribute skips the test rather than failing it.
    if (setxattr(path.c_str(), "system.posix_acl_access", list.data(), sizeof list, 0) != 0) {
        GTEST_SKIP() << "this file system keeps no access lists";
    }
    ReplaceFileContents(path, "0\r\n");
    EXPECT_EQ(ReadBytes(path), "0\r\n");
    std::array<uint32_t, 11> kept{};
    // getxattr returns the attribute's length; a matching length and identical bytes mean the list
    // came through the save unchanged.
    EXPECT_EQ(getxattr(path.c_str(), "system.posix_acl_access", kept.data(), sizeof kept),
              static_cast<ssize_t>(sizeof list));
    EXPECT_EQ(kept, list);
    EXPECT_EQ(Entries(), std::set<std::string>{"shared.nbl"});
}

TEST_F(FileReplacementTest, MissingDirectory) {
    // A path whose folder does not exist fails with code 3 and creates nothing in the test folder.
    EXPECT_EQ(FileFailure([&] { ReplaceFileContents(directory / "missing/scene.nbl", "1"); }),
              std::make_pair(3, std::string("Invalid filename")));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(FileReplacementTest, WhatIsNoRegularFileIsRefusedBeforeAnyWrite) {
    fs::create_directory(directory / "folder.nbl");
    WriteBytes(directory / "folder.nbl/inside", "kept");
    ASSERT_EQ(mkfifo((directory / "pipe.nbl").c_str(), 0666), 0);
    ASSERT_TRUE(MakeSocketFile(directory / "socket.nbl"));
    // Links to device files; fs::status follows links, so their type is that of the device, not of
    // a link.
    for (const char* device : {"null", "zero", "full"}) {
        fs::create_symlink(std::string("/dev/") + device, directory / (std::string(device) + ".nbl"));
    }
    const std::set<std::string> before = Entries();
    // Nobody reads the pipe: writing to it would block for ever.
    for (const char* name : {"folder.nbl", "pipe.nbl", "socket.nbl", "null.nbl", "zero.nbl", "full.nbl"}) {
        SCOPED_TRACE(name);
        // The type is taken before the save and compared after, so an entry replaced by a regular
        // file would be caught.
        const fs::file_type type = fs::status(directory / name).type();
        EXPECT_EQ(FileFailure([&] { ReplaceFileContents(directory / name, OldScene); }),
                  std::make_pair(5, std::string("File access denied")));
        EXPECT_EQ(fs::status(directory / name).type(), type);
    }
    EXPECT_EQ(ReadBytes(directory / "folder.nbl/inside"), "kept");
    EXPECT_EQ(Entries(), before);
}

// Saving as a user who is not root, where the rights of files and folders decide.
TEST_F(FileReplacementTest, RightsOfAnotherUser) {
    if (!CanSwitchUser()) {
        GTEST_SKIP() << "needs root to act as other users";
    }
    const UnprivilegedUser nobody = Nobody();
    constexpr gid_t SharedGroup = 4242;
    struct Case {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t fileOwner;
        gid_t fileGroup;
        mode_t fileMode;
        std::vector<gid_t> groups; // the saving user's supplementary groups
        int code;                  // 0: saved
    };
    const Case cases[] = {
        {"own read-only file", 0755, nobody.uid, nobody.uid, nobody.gid, 0444, {}, 5},
        {"own file in a folder without rights", 0555, nobody.uid, nobody.uid, nobody.gid, 0644, {}, 0},
        {"writable file of someone else in a sticky folder", 01777, 0, SomeoneElse, SomeoneElse, 0666, {}, 0},
        {"group-writable file of someone else",
         0755,
         nobody.uid,
         SomeoneElse,
         SharedGroup,
         0664,
         {SharedGroup},
         0},
        {"file of someone else in a folder of someone else", 0755, 0, SomeoneElse, SharedGroup, 0664, {}, 5},
    };
    // Others may only pass through the test folder, so the unprivileged user reaches each case's
    // folder but cannot create entries in the top folder.
    fs::permissions(directory.Path(), fs::perms::owner_all | fs::perms::others_exec);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = directory / c.name;
        const std::string path = folder + "/scene.nbl";
        fs::create_directory(folder);
        WriteBytes(path, OldScene);
        ASSERT_EQ(chown(path.c_str(), c.fileOwner, c.fileGroup), 0);
        ASSERT_EQ(chmod(path.c_str(), c.fileMode), 0);
        // The folder's owner id is used as its group id as well.
        ASSERT_EQ(chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        const struct stat before = Status(path);

        const UnprivilegedUser user{nobody.uid, nobody.gid, c.groups};
        EXPECT_EQ(FileFailureAs(user, [&] { ReplaceFileContents(path, "0\r\n"); }).first, c.code);
        EXPECT_EQ(ReadBytes(path), c.code == 0 ? "0\r\n" : OldScene);
        const struct stat after = Status(path);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        // Comparing the whole st_mode checks the file type as well as the permission bits.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(nebulor::Entries(folder), std::set<std::string>{"scene.nbl"});
    }
}

TEST_F(FileReplacementTest, FullDiskLeavesTheOldFileAsItWas) {
    struct Case {
        const char* name;
        bool exists;
        bool secondLink;     // written in place
        bool readOnlyFolder; // written in place, by an unprivileged user
    };
    const Case cases[] = {
        {"new file", false, false, false},
        {"replaced by rename", true, false, false},
        {"written in place beside a second link", true, true, false},
        {"written in place in a folder without rights", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 64 KiB file system is mounted afresh for each case and filled before the save, so the
        // 20 KiB content cannot fit.
        const SmallFileSystem disk(64 * 1024);
        if (!disk.Mounted()) {
            GTEST_SKIP() << "needs root to mount a small file system";
        }
        const std::string folder = disk / "scenes";
        const std::string path = folder + "/scene.nbl";
        fs::create_directory(folder);
        if (c.exists) {
            WriteBytes(path, OldScene);
        }
        if (c.secondLink) {
            fs::create_hard_link(path, folder + "/copy.nbl");
        }
        const std::set<std::string> before = nebulor::Entries(folder);
        disk.Fill();
        const std::string longer(20 * 1024, 'x');
        std::pair<int, std::string> failure;
        // The file goes to the unprivileged user, who may then write it but cannot create entries
        // in the 0555 folder.
        if (c.readOnlyFolder) {
            const UnprivilegedUser nobody = Nobody();
            ASSERT_EQ(chown(path.c_str(), nobody.uid, nobody.gid), 0);
            ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
            failure = FileFailureAs(nobody, [&] { ReplaceFileContents(path, longer); });
        } else {
            failure = FileFailure([&] { ReplaceFileContents(path, longer); });
        }
        // Every case, whatever path the save takes, must fail with code 101 and "Disk full".
        EXPECT_EQ(failure, std::make_pair(101, std::string("Disk full")));
        if (c.exists) {
            EXPECT_EQ(ReadBytes(path), OldScene);
        }
        EXPECT_EQ(nebulor::Entries(folder), before);
    }
}

// A file size limit makes the write fail part way, as a full disk would.
class FileSizeLimit {
public:
    // With SIGXFSZ ignored, a write beyond RLIMIT_FSIZE fails with EFBIG instead of ending the
    // process; the old limit and handler are kept for the destructor.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit and then the signal handler, so later tests write without either.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

TEST_F(FileReplacementTest, FailedWriteLeavesTheOldFileWhole) {
    const std::string path = directory / "scene.nbl";
    const std::string linked = directory / "linked.nbl";
    WriteBytes(path, OldScene);
    WriteBytes(linked, OldScene);
    fs::create_hard_link(linked, directory / "second.nbl");
    // The second name gives linked.nbl a link count of two, like the in-place cases above, while
    // scene.nbl has one name.
    for (const std::string& file : {path, linked}) {
        SCOPED_TRACE(file);
        std::pair<int, std::string> failure;
        {
            // The block lifts the limit before the checks; 1000 bytes exceed the 100-byte limit,
            // so the write fails part way.
            const FileSizeLimit limit(100);
            failure = FileFailure([&] { ReplaceFileContents(file, std::string(1000, 'x')); });
        }
        EXPECT_EQ(failure, std::make_pair(EFBIG, std::string("I/O error 27")));
        EXPECT_EQ(ReadBytes(file), OldScene);
    }
    // Neither failed save may leave a new name or lose one.
    EXPECT_EQ(Entries(), (std::set<std::string>{"scene.nbl", "linked.nbl", "second.nbl"}));
}

} // namespace
} // namespace nebulor
