#include "files/FileReplacement.h"

#include "files/InputFile.h"

#include "support/FailingSystemCall.h"
#include "support/FileFailure.h"
#include "support/NoUnnamedFiles.h"
#include "support/OtherUser.h"
#include "support/SceneBytes.h"
#include "support/SmallFileSystem.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <set>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace nebulor {
namespace {

namespace fs = std::filesystem;

const std::string OldScene = DefaultSceneBytes();

struct stat Status(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

mode_t Mode(const std::string& path) {
    return Status(path).st_mode & 07777;
}

class FileReplacementTest : public testing::Test {
protected:
    FileReplacementTest() {
        if (CanSwitchUser()) {
            EXPECT_EQ(chown(userState.Path().c_str(), Nobody().uid, Nobody().gid), 0);
        }
    }

    std::set<std::string> Entries() const { return nebulor::Entries(directory.Path()); }

    // Acts as user (Nobody(), in the groups given) in a child process, as FileFailureInChild reports it. The
    // child has what a real user has in their home: a folder of their own for what programs keep.
    template <typename Action> std::pair<int, std::string> As(const UnprivilegedUser& user, Action&& action) {
        return FileFailureInChild(
            [&] { return setenv("XDG_STATE_HOME", userState.Path().c_str(), 1) == 0 && BecomeUser(user); },
            action);
    }

    TemporaryDirectory directory;
    TemporaryDirectory userState;
};

TEST_F(FileReplacementTest, NewFileGetsTheUsualPermissions) {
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
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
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
    fs::create_symlink("real/chained.nbl", directory / "chain.nbl");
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

// Links to folders on the way, and ".." after one, as the kernel takes them: ".." leads above the folder
// the link led to.
TEST_F(FileReplacementTest, LinksToFoldersOnTheWay) {
    fs::create_directories(directory / "deep/inner");
    fs::create_symlink("deep/inner", directory / "inner link");
    fs::create_symlink(directory / "inner link", directory / "link to a link");
    struct Case {
        const char* path;
        const char* written;
    };
    const Case cases[] = {
        {"inner link/through.nbl", "deep/inner/through.nbl"},
        {"inner link/../above.nbl", "deep/above.nbl"},
        {"link to a link/./chained.nbl", "deep/inner/chained.nbl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ReplaceFileContents(directory / c.path, "new");
        EXPECT_EQ(ReadBytes(directory / c.written), "new");
        EXPECT_EQ(FileFailure([&] { ReplaceFileContents(directory / c.path + "/", "new"); }),
                  std::make_pair(5, std::string("File access denied")));
    }
    EXPECT_EQ(nebulor::Entries(directory.Path() / "deep"), (std::set<std::string>{"inner", "above.nbl"}));
    EXPECT_EQ(nebulor::Entries(directory.Path() / "deep/inner"),
              (std::set<std::string>{"through.nbl", "chained.nbl"}));
}

TEST_F(FileReplacementTest, HardLinkedFileStaysOneFile) {
    const std::string path = directory / "scene.nbl";
    const std::string other = directory / "copy.nbl";
    WriteBytes(path, OldScene);
    fs::create_hard_link(path, other);
    ReplaceFileContents(path, "0\r\n");
    EXPECT_EQ(ReadBytes(path), "0\r\n");
    EXPECT_EQ(ReadBytes(other), "0\r\n");
    EXPECT_EQ(Status(path).st_ino, Status(other).st_ino);
    EXPECT_EQ(Entries(), (std::set<std::string>{"scene.nbl", "copy.nbl"}));
}

// Content made as it is written, whose length nobody knows beforehand: longer and shorter than the old
// file, new, replaced whole and written in place.
TEST_F(FileReplacementTest, ContentOfUnknownLengthIsWrittenWhole) {
    const std::string longer(300000, 'x');
    const auto pieces = [](const std::string& bytes) {
        return FileContent{0, [&bytes](ByteSink& sink) {
                               for (std::size_t at = 0; at < bytes.size(); at += 7) {
                                   sink.Write(std::string_view(bytes).substr(at, 7));
                               }
                           }};
    };
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "replaced whole");
        const std::string path = directory / (linked ? "linked.csv" : "plain.csv");
        FileProgress progress;
        ReplaceFileContents(path, pieces(longer), progress);
        EXPECT_EQ(ReadBytes(path), longer);
        if (linked) {
            fs::create_hard_link(path, directory / "other.csv");
        }
        ReplaceFileContents(path, pieces(OldScene), progress);
        EXPECT_EQ(ReadBytes(path), OldScene);
        ReplaceFileContents(path, pieces(longer), progress);
        EXPECT_EQ(ReadBytes(path), longer);
    }
    EXPECT_EQ(ReadBytes(directory / "other.csv"), longer);
    EXPECT_EQ(Entries(), (std::set<std::string>{"plain.csv", "linked.csv", "other.csv"}));
}

// Content that goes back over itself, as a video's muxer does: fills in a size at the front, reads what it
// wrote and moves it to make room there. The file ends where the furthest byte handed ends, and reading sees
// the new bytes only, never the old file's beyond them, also where the file is written in place.
TEST_F(FileReplacementTest, ContentThatGoesBackEndsWhereItsFurthestByteEnds) {
    std::string body(150000, ' ');
    for (std::size_t at = 0; at < body.size(); ++at) {
        body[at] = static_cast<char>('a' + at % 23);
    }
    // What the content below leaves: "SIZE" over the start, the rest moved 6 bytes on behind "INDEX:".
    const std::string expected = "INDEX:SIZE" + body.substr(4);
    const FileContent content{0, [&](RandomAccessSink& sink) {
                                  for (std::size_t at = 0; at < body.size(); at += 1000) {
                                      sink.Write(std::string_view(body).substr(at, 1000));
                                  }
                                  EXPECT_EQ(sink.Size(), body.size());
                                  sink.Seek(0);
                                  sink.Write("SIZE");
                                  EXPECT_EQ(sink.Position(), 4u);
                                  char written[5] = {};
                                  EXPECT_EQ(sink.Read(0, written, 4), 4u);
                                  EXPECT_STREQ(written, "SIZE");
                                  EXPECT_EQ(sink.Size(), body.size());
                                  EXPECT_THROW(sink.Seek(body.size() + 1), FileError);
                                  // Moved from the end backwards, 6 bytes on.
                                  std::string piece(4096, '\0');
                                  std::uint64_t end = sink.Size();
                                  while (end > 0) {
                                      const std::uint64_t from = end >= piece.size() ? end - piece.size() : 0;
                                      const std::size_t length = static_cast<std::size_t>(end - from);
                                      ASSERT_EQ(sink.Read(from, piece.data(), length), length);
                                      sink.Seek(from + 6);
                                      sink.Write(std::string_view(piece).substr(0, length));
                                      end = from;
                                  }
                                  sink.Seek(0);
                                  sink.Write("INDEX:");
                                  char beyond[16];
                                  EXPECT_EQ(sink.Read(sink.Size() - 3, beyond, sizeof beyond), 3u);
                              }};
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "replaced whole");
        const std::string path = directory / (linked ? "linked.mp4" : "plain.mp4");
        FileProgress progress;
        ReplaceFileContents(path, content, progress);
        EXPECT_EQ(ReadBytes(path), expected);
        // An old file longer than the new one, whose bytes must neither be read nor stay.
        WriteBytes(path, std::string(400000, '#'));
        if (linked) {
            fs::create_hard_link(path, directory / "other.mp4");
        }
        ReplaceFileContents(path, content, progress);
        EXPECT_EQ(ReadBytes(path), expected);
    }
}

TEST_F(FileReplacementTest, AccessControlListIsKept) {
    const std::string path = directory / "shared.nbl";
    WriteBytes(path, OldScene);
    // Owner rw, user 1 rw, group r, mask rw, others r, in the system's binary form of such a list.
    constexpr uint32_t Anyone = 0xFFFFFFFF;
    const std::array<uint32_t, 11> list = {2,      0x00060001, Anyone, 0x00060002, SomeoneElse, 0x00040004,
                                           Anyone, 0x00060010, Anyone, 0x00040020, Anyone};
    if (setxattr(path.c_str(), "system.posix_acl_access", list.data(), sizeof list, 0) != 0) {
        GTEST_SKIP() << "this file system keeps no access lists";
    }
    ReplaceFileContents(path, "0\r\n");
    EXPECT_EQ(ReadBytes(path), "0\r\n");
    std::array<uint32_t, 11> kept{};
    EXPECT_EQ(getxattr(path.c_str(), "system.posix_acl_access", kept.data(), sizeof kept),
              static_cast<ssize_t>(sizeof list));
    EXPECT_EQ(kept, list);
    EXPECT_EQ(Entries(), std::set<std::string>{"shared.nbl"});
}

TEST_F(FileReplacementTest, MissingDirectory) {
    EXPECT_EQ(FileFailure([&] { ReplaceFileContents(directory / "missing/scene.nbl", "1"); }),
              std::make_pair(3, std::string("Invalid filename")));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(FileReplacementTest, WhatIsNoRegularFileIsRefusedBeforeAnyWrite) {
    fs::create_directory(directory / "folder.nbl");
    WriteBytes(directory / "folder.nbl/inside", "kept");
    ASSERT_EQ(mkfifo((directory / "pipe.nbl").c_str(), 0666), 0);
    ASSERT_TRUE(MakeSocketFile(directory / "socket.nbl"));
    for (const char* device : {"null", "zero", "full"}) {
        fs::create_symlink(std::string("/dev/") + device, directory / (std::string(device) + ".nbl"));
    }
    const std::set<std::string> before = Entries();
    // Nobody reads the pipe: writing to it would block for ever.
    for (const char* name : {"folder.nbl", "pipe.nbl", "socket.nbl", "null.nbl", "zero.nbl", "full.nbl"}) {
        SCOPED_TRACE(name);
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
    fs::permissions(directory.Path(), fs::perms::owner_all | fs::perms::others_exec);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = directory / c.name;
        const std::string path = folder + "/scene.nbl";
        fs::create_directory(folder);
        WriteBytes(path, OldScene);
        ASSERT_EQ(chown(path.c_str(), c.fileOwner, c.fileGroup), 0);
        ASSERT_EQ(chmod(path.c_str(), c.fileMode), 0);
        ASSERT_EQ(chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        const struct stat before = Status(path);

        const UnprivilegedUser user{nobody.uid, nobody.gid, c.groups};
        EXPECT_EQ(As(user, [&] { ReplaceFileContents(path, "0\r\n"); }).first, c.code);
        EXPECT_EQ(ReadBytes(path), c.code == 0 ? "0\r\n" : OldScene);
        const struct stat after = Status(path);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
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
        if (c.readOnlyFolder) {
            const UnprivilegedUser nobody = Nobody();
            ASSERT_EQ(chown(path.c_str(), nobody.uid, nobody.gid), 0);
            ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
            failure = As(nobody, [&] { ReplaceFileContents(path, longer); });
        } else {
            failure = FileFailure([&] { ReplaceFileContents(path, longer); });
        }
        EXPECT_EQ(failure, std::make_pair(101, std::string("Disk full")));
        if (c.exists) {
            EXPECT_EQ(ReadBytes(path), OldScene);
        }
        EXPECT_EQ(nebulor::Entries(folder), before);
    }
}

// A file bind-mounted over another cannot be renamed over (EBUSY): it is written in place, as any other
// file that cannot be replaced whole.
TEST_F(FileReplacementTest, ABindMountedFileIsWrittenInPlace) {
    const std::string source = directory / "source.nbl";
    const std::string folder = directory / "mounted";
    const std::string path = folder + "/scene.nbl";
    WriteBytes(source, OldScene);
    fs::create_directory(folder);
    WriteBytes(path, "under the mount");
    {
        if (mount(source.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            GTEST_SKIP() << "needs root to mount";
        }
        const struct Unmount {
            const std::string& at;
            ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
        } unmount{path};
        EXPECT_NO_THROW(ReplaceFileContents(path, "0\r\n"));
        EXPECT_EQ(nebulor::Entries(folder), std::set<std::string>{"scene.nbl"});
    }
    EXPECT_EQ(ReadBytes(source), "0\r\n");
    EXPECT_EQ(ReadBytes(path), "under the mount");
}

// A file size limit makes the write fail part way, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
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
    for (const std::string& file : {path, linked}) {
        SCOPED_TRACE(file);
        std::pair<int, std::string> failure;
        {
            const FileSizeLimit limit(100);
            failure = FileFailure([&] { ReplaceFileContents(file, std::string(1000, 'x')); });
        }
        EXPECT_EQ(failure, std::make_pair(EFBIG, std::string("I/O error 27")));
        EXPECT_EQ(ReadBytes(file), OldScene);
    }
    EXPECT_EQ(Entries(), (std::set<std::string>{"scene.nbl", "linked.nbl", "second.nbl"}));
}

// A disk that fails every flush: the written bytes never count as saved, so the old file stays as it was
// and the failure says why. EIO is errno 5, and must not read as code 5, "File access denied".
TEST_F(FileReplacementTest, AFailedFlushLeavesTheOldFileWhole) {
    struct Case {
        const char* name;
        bool exists;
        bool secondLink; // written in place
    };
    const Case cases[] = {
        {"new file", false, false},
        {"replaced by rename", true, false},
        {"written in place beside a second link", true, true},
    };
    const std::string temporary = directory / "temporary";
    fs::create_directory(temporary);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = directory / "scenes";
        const std::string path = folder + "/scene.nbl";
        fs::create_directory(folder);
        if (c.exists) {
            WriteBytes(path, OldScene);
        }
        if (c.secondLink) {
            fs::create_hard_link(path, folder + "/copy.nbl");
        }
        const std::set<std::string> before = nebulor::Entries(folder);
        const auto failure = FileFailureInChild(
            [&] {
                return setenv("TMPDIR", temporary.c_str(), 1) == 0 && MakeSystemCallFail(__NR_fsync, EIO) &&
                       MakeSystemCallFail(__NR_fdatasync, EIO);
            },
            [&] { ReplaceFileContents(path, std::string(1000, 'x')); });
        EXPECT_EQ(failure, std::make_pair(EIO, std::string("I/O error 5")));
        EXPECT_EQ(nebulor::Entries(folder), before);
        if (c.exists) {
            EXPECT_EQ(ReadBytes(path), OldScene);
        }
        fs::remove_all(folder);
    }
}

// When neither the new bytes nor the old ones can be put down (here the system refuses to set a length),
// the copy of the old bytes is all that holds them: it stays, named, also in the user's folder for copies,
// where it goes when the file's own folder takes none.
TEST_F(FileReplacementTest, AFailedRestoreKeepsTheCopyUnderItsName) {
    if (!CanSwitchUser()) {
        GTEST_SKIP() << "needs root to act as other users";
    }
    const UnprivilegedUser nobody = Nobody();
    fs::permissions(directory.Path(), fs::perms::owner_all | fs::perms::others_exec);
    const std::string folder = directory / "read-only"; // root's: no copy beside the file
    fs::create_directory(folder);
    const std::string path = folder + "/scene.nbl";
    WriteBytes(path, OldScene);
    ASSERT_EQ(chown(path.c_str(), nobody.uid, nobody.gid), 0);

    const auto failure = As(nobody, [&] {
        if (MakeSystemCallFail(__NR_ftruncate, EIO)) {
            ReplaceFileContents(path, std::string(1000, 'x'));
        }
    });
    EXPECT_EQ(failure, std::make_pair(EIO, std::string("I/O error 5")));
    EXPECT_EQ(nebulor::Entries(folder), std::set<std::string>{"scene.nbl"});
    const fs::path copies = userState.Path() / "nebulor";
    const std::set<std::string> kept = nebulor::Entries(copies);
    ASSERT_EQ(kept.size(), 1u);
    const std::string copyPrefix = Replaced(fs::canonical(path).string(), "/", "%") + ".nebulor-old-";
    EXPECT_TRUE(kept.begin()->starts_with(copyPrefix)) << *kept.begin();
    EXPECT_EQ(ReadBytes(copies / *kept.begin()), OldScene);
}

// A link that another user plants in a sticky folder that anyone may write to (/tmp) is followed only as
// the kernel's protected_symlinks rule allows, for saving as for opening.
TEST_F(FileReplacementTest, PlantedLinkInAStickyFolder) {
    if (!CanSwitchUser()) {
        GTEST_SKIP() << "needs root to act as other users";
    }
    const UnprivilegedUser victim = Nobody();
    fs::permissions(directory.Path(), fs::perms::owner_all | fs::perms::others_exec);
    const std::string notes = directory / "notes.txt";
    WriteBytes(notes, "victim's notes");
    ASSERT_EQ(chown(notes.c_str(), victim.uid, victim.gid), 0);
    // A folder of the victim's with a file of the same name as the one saved, for links to folders.
    const std::string victimFolder = directory / "victim";
    fs::create_directory(victimFolder);
    ASSERT_EQ(chown(victimFolder.c_str(), victim.uid, victim.gid), 0);
    const std::string inVictimFolder = victimFolder + "/x.nbl";
    struct Case {
        const char* name;
        mode_t folderMode;
        uid_t linkOwner;
        bool followed;
    };
    const Case cases[] = {
        {"someone else's link in a sticky folder for everyone", 01777, SomeoneElse, false},
        {"own link there", 01777, victim.uid, true},
        {"the folder owner's link there", 01777, 0, true},
        {"someone else's link in a folder that is not sticky", 0777, SomeoneElse, true},
        {"someone else's link in a sticky folder only its owner writes", 01755, SomeoneElse, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = directory / c.name;
        fs::create_directory(folder);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        const std::string link = folder + "/x.nbl";
        fs::create_symlink(notes, link);
        ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        using Outcome = std::pair<int, std::string>;
        const Outcome refused{5, "File access denied"};
        const Outcome expected = c.followed ? Outcome{0, ""} : refused;
        const auto opened = As(victim, [&] { InputFile file(link); });
        EXPECT_EQ(opened, expected);
        const auto saved = As(victim, [&] { ReplaceFileContents(link, OldScene); });
        EXPECT_EQ(saved, expected);
        EXPECT_EQ(ReadBytes(notes), c.followed ? OldScene : "victim's notes");
        EXPECT_TRUE(fs::is_symlink(link));

        // The same rule for a link to a folder on the way, whatever fs.protected_symlinks says.
        const std::string folderLink = folder + "/sub";
        fs::create_symlink(victimFolder, folderLink);
        ASSERT_EQ(lchown(folderLink.c_str(), c.linkOwner, c.linkOwner), 0);
        WriteBytes(inVictimFolder, "victim's notes");
        ASSERT_EQ(chown(inVictimFolder.c_str(), victim.uid, victim.gid), 0);
        EXPECT_EQ(As(victim, [&] { InputFile file(folderLink + "/x.nbl"); }), expected);
        EXPECT_EQ(As(victim, [&] { ReplaceFileContents(folderLink + "/x.nbl", OldScene); }), expected);
        EXPECT_EQ(ReadBytes(inVictimFolder), c.followed ? OldScene : "victim's notes");
        EXPECT_EQ(nebulor::Entries(folder), (std::set<std::string>{"x.nbl", "sub"}));
        WriteBytes(notes, "victim's notes");
    }
}

std::string Attribute(const std::string& path, const char* name) {
    std::string value(256, '\0');
    const ssize_t size = getxattr(path.c_str(), name, value.data(), value.size());
    return size < 0 ? std::string("(none)") : value.substr(0, static_cast<std::size_t>(size));
}

TEST_F(FileReplacementTest, ExtendedAttributesAndAccessListsAsTheyWere) {
    const std::string tagged = directory / "tagged.nbl";
    WriteBytes(tagged, OldScene);
    if (setxattr(tagged.c_str(), "user.nebulor.test", "kept", 4, 0) != 0) {
        GTEST_SKIP() << "this file system keeps no user attributes";
    }
    ReplaceFileContents(tagged, "0\r\n");
    EXPECT_EQ(ReadBytes(tagged), "0\r\n");
    EXPECT_EQ(Attribute(tagged, "user.nebulor.test"), "kept");

    // A folder whose default access list gives user 1 rights: a file saved there anew gets what a file
    // made with mode 0666 gets, whatever the umask; a file without a list of its own keeps having none.
    const std::string folder = directory / "shared";
    fs::create_directory(folder);
    constexpr uint32_t Anyone = 0xFFFFFFFF;
    const std::array<uint32_t, 11> defaults = {2,           0x00070001, Anyone, 0x00060002,
                                               SomeoneElse, 0x00050004, Anyone, 0x00070010,
                                               Anyone,      0x00050020, Anyone};
    if (setxattr(folder.c_str(), "system.posix_acl_default", defaults.data(), sizeof defaults, 0) != 0) {
        GTEST_SKIP() << "this file system keeps no access lists";
    }
    const std::string plain = folder + "/plain.nbl";
    WriteBytes(plain, OldScene);
    removexattr(plain.c_str(), "system.posix_acl_access");
    chmod(plain.c_str(), 0640);
    const mode_t previous = umask(077);
    const int touched = open((folder + "/touched").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    close(touched);
    ReplaceFileContents(folder + "/new.nbl", "0\r\n");
    ReplaceFileContents(plain, "0\r\n");
    umask(previous);
    EXPECT_EQ(Mode(folder + "/new.nbl"), Mode(folder + "/touched"));
    EXPECT_EQ(Attribute(folder + "/new.nbl", "system.posix_acl_access"),
              Attribute(folder + "/touched", "system.posix_acl_access"));
    EXPECT_NE(Attribute(folder + "/new.nbl", "system.posix_acl_access"), "(none)");
    EXPECT_EQ(Attribute(plain, "system.posix_acl_access"), "(none)");
    EXPECT_EQ(Mode(plain), 0640u);
}

// The system may grant chmod and still drop the set-group-ID bit (for a group the user is not in): the
// file is then written in place, as any program writing it would, rather than replaced by another file.
TEST_F(FileReplacementTest, IdentityIsCheckedAfterItIsGiven) {
    if (!CanSwitchUser()) {
        GTEST_SKIP() << "needs root to act as other users";
    }
    const UnprivilegedUser user = Nobody();
    constexpr gid_t ForeignGroup = 4242;
    fs::permissions(directory.Path(), fs::perms::owner_all | fs::perms::others_exec);
    const std::string folder = directory / "setgid";
    fs::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), user.uid, ForeignGroup), 0);
    ASSERT_EQ(chmod(folder.c_str(), 02775), 0); // new files there get the foreign group
    const std::string path = folder + "/scene.nbl";
    const std::string twin = folder + "/twin.nbl"; // written in place by hand
    for (const std::string& file : {path, twin}) {
        WriteBytes(file, OldScene);
        ASSERT_EQ(chown(file.c_str(), user.uid, ForeignGroup), 0);
        ASSERT_EQ(chmod(file.c_str(), 02664), 0);
    }
    const ino_t before = Status(path).st_ino;
    EXPECT_EQ(As(user, [&] { ReplaceFileContents(path, "0\r\n"); }).first, 0);
    EXPECT_EQ(As(user,
                 [&] {
                     const int file = open(twin.c_str(), O_WRONLY | O_CLOEXEC);
                     EXPECT_EQ(write(file, "0\r\n", 3), 3);
                     EXPECT_EQ(ftruncate(file, 3), 0);
                     close(file);
                 })
                  .first,
              0);
    EXPECT_EQ(ReadBytes(path), "0\r\n");
    EXPECT_EQ(Status(path).st_ino, before);
    EXPECT_EQ(Mode(path), Mode(twin));
    EXPECT_EQ(Status(path).st_gid, ForeignGroup);
    EXPECT_EQ(nebulor::Entries(folder), (std::set<std::string>{"scene.nbl", "twin.nbl"}));
}

TEST_F(FileReplacementTest, PathsNearTheLimit) {
    // Folders of 200 bytes down to a path of 4,090 bytes; the system allows 4,095.
    std::string path = directory.Path().string();
    while (path.size() + 201 < 4090 - 12) {
        path += "/" + std::string(200, 'd');
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    }
    path += "/" + std::string(4090 - path.size() - 5, 'f') + ".nbl";
    ASSERT_EQ(path.size(), 4090u);
    ReplaceFileContents(path, OldScene);
    EXPECT_EQ(ReadBytes(path), OldScene);
    ReplaceFileContents(path, "0\r\n");
    EXPECT_EQ(ReadBytes(path), "0\r\n");
    EXPECT_EQ(nebulor::Entries(fs::path(path).parent_path()),
              std::set<std::string>{fs::path(path).filename()});
}

// Holds the save at its n-th stopping point until the process is killed there.
class PauseAt : public FileProgress {
public:
    PauseAt(int point, int report) : point_(point), report_(report) {}
    void StoppingPoint() override {
        if (++reached_ == point_) {
            [[maybe_unused]] const ssize_t told = write(report_, "p", 1);
            pause();
        }
    }
    int Reached() const { return reached_; }

private:
    int point_;
    int report_;
    int reached_ = 0;
};

// Prepares a child process to meet a file system with or without unnamed files.
std::function<bool()> FileSystem(bool unnamedFiles) {
    return [unnamedFiles] { return unnamedFiles || LikeAFileSystemWithoutUnnamedFiles(); };
}

// Saves in a child process, made ready by prepare, that is killed at the given stopping point; false when
// the save ended first.
bool SaveKilledAt(const std::string& path, const std::string& bytes, int point,
                  const std::function<bool()>& prepare) {
    int channel[2];
    if (pipe(channel) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (!prepare()) {
            _exit(1);
        }
        PauseAt progress(point, channel[1]);
        ReplaceFileContents(path, {bytes.size(), [&](ByteSink& sink) { sink.Write(bytes); }}, progress);
        _exit(0);
    }
    close(channel[1]);
    char told = 0;
    const bool paused = read(channel[0], &told, 1) == 1;
    close(channel[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return paused;
}

TEST_F(FileReplacementTest, CrashAtAnyPointLeavesOldOrNewWholeAndTheNextSaveClearsUp) {
    enum class Kind { New, Renamed, InPlace };
    struct Case {
        const char* name;
        Kind kind;
        bool unnamedFiles;     // else named from the start, as on NFS
        std::size_t olderSize; // in place over a megabyte, so that the copy has a stopping point part way
    };
    const Case cases[] = {
        {"new file", Kind::New, true, 300'000},
        {"by rename", Kind::Renamed, true, 300'000},
        {"in place", Kind::InPlace, true, 1'100'000},
        {"new file without unnamed files", Kind::New, false, 300'000},
        {"by rename without unnamed files", Kind::Renamed, false, 300'000},
        {"in place without unnamed files", Kind::InPlace, false, 1'100'000},
    };
    // Killing a process loses no data that a file system holds in memory, so one in memory serves, and
    // spares the disk the many flushes of a save at every point.
    const SmallFileSystem memory(64 * 1024 * 1024);
    const fs::path base = memory.Mounted() ? memory.Path() : directory.Path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string older(c.olderSize, 'o');
        const std::string newer(c.olderSize + 100'000, 'n');
        const fs::path folder = base / c.name;
        fs::create_directory(folder);
        const std::string path = folder / "scene.nbl";
        if (c.kind != Kind::New) {
            WriteBytes(path, older);
        }
        if (c.kind == Kind::InPlace) {
            fs::create_hard_link(path, folder / "second.nbl");
        }
        std::set<std::string> own = nebulor::Entries(folder);
        int point = 1;
        for (; SaveKilledAt(path, newer, point, FileSystem(c.unnamedFiles)); ++point) {
            SCOPED_TRACE(point);
            const std::string now = fs::exists(path) ? ReadBytes(path) : "(none)";
            std::set<std::string> left = nebulor::Entries(folder);
            for (const std::string& name : own) {
                left.erase(name);
            }
            left.erase("scene.nbl");
            // Whatever bears the name of a copy of the old content or of a new one is that content whole;
            // only a file that is still being written says so in its name.
            bool oldCopy = false;
            for (const std::string& name : left) {
                if (name.starts_with(".scene.nbl.nebulor-old-")) {
                    EXPECT_TRUE(ReadBytes(folder / name) == older) << name << " is not the old content whole";
                    oldCopy = true;
                } else if (name.starts_with(".scene.nbl.nebulor-new-")) {
                    EXPECT_TRUE(ReadBytes(folder / name) == newer) << name << " is not the new content whole";
                } else {
                    EXPECT_TRUE(name.starts_with(".scene.nbl.nebulor-part-")) << name;
                    EXPECT_FALSE(c.unnamedFiles) << name;
                }
            }
            if (c.kind == Kind::New) {
                EXPECT_TRUE(now == "(none)" || now == newer);
            } else if (now != older && now != newer) {
                EXPECT_EQ(c.kind, Kind::InPlace);
                EXPECT_TRUE(oldCopy);
                WriteBytes(path, older);
            }
            for (const std::string& name : left) {
                if (name.starts_with(".scene.nbl.nebulor-old-")) {
                    fs::remove(folder / name);
                }
            }
            // The next save that succeeds leaves nothing of the crash behind.
            EXPECT_EQ(
                FileFailureInChild(FileSystem(c.unnamedFiles), [&] { ReplaceFileContents(path, older); }),
                std::make_pair(0, std::string()));
            EXPECT_TRUE(ReadBytes(path) == older);
            std::set<std::string> expected = own;
            expected.insert("scene.nbl");
            EXPECT_EQ(nebulor::Entries(folder), expected);
            if (c.kind == Kind::New) {
                fs::remove(path);
            }
        }
        EXPECT_GT(point, 4);
    }
}

// A nearly full disk: the copy of the old bytes of a file written in place does not fit beside it. It goes,
// named, into the user's folder for such copies, under the file's path with "%" for "/", so that a crash in
// the middle of the write leaves the old content whole where the help says.
TEST_F(FileReplacementTest, ACopyThatDoesNotFitBesideTheFileSurvivesACrashElsewhere) {
    const SmallFileSystem disk(1536 * 1024);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "needs root to mount a small file system";
    }
    // Two links: written in place. 1.1 MB of the disk's 1.5 MB are taken, so a copy does not fit.
    const std::string older(1'100'000, 'o');
    const std::string newer(1'100'000, 'n');
    const std::string path = disk / "scene.nbl";
    WriteBytes(path, older);
    fs::create_hard_link(path, disk / "second.nbl");
    const std::string state = directory / "state";
    const fs::path copies = fs::path(state) / "nebulor";
    const std::string copyPrefix = Replaced(fs::canonical(path).string(), "/", "%") + ".nebulor-old-";
    const auto prepare = [&] { return setenv("XDG_STATE_HOME", state.c_str(), 1) == 0; };
    const auto copiesLeft = [&] {
        return fs::exists(copies) ? nebulor::Entries(copies) : std::set<std::string>{};
    };

    bool crashedMidWrite = false;
    int point = 1;
    for (; SaveKilledAt(path, newer, point, prepare); ++point) {
        SCOPED_TRACE(point);
        std::size_t wholeCopies = 0;
        for (const std::string& name : copiesLeft()) {
            if (name.starts_with(copyPrefix) && name.size() == copyPrefix.size() + 6) {
                EXPECT_TRUE(ReadBytes(copies / name) == older) << name << " is not the old content whole";
                EXPECT_EQ(Mode(copies / name), 0600u); // the user's alone, whatever the file's mode
                ++wholeCopies;
            } else {
                EXPECT_NE(name.find(".nebulor-part-"), std::string::npos) << name;
            }
            fs::remove(copies / name);
        }
        const std::string now = ReadBytes(path);
        if (now != older && now != newer) {
            crashedMidWrite = true;
            EXPECT_EQ(wholeCopies, 1u);
            WriteBytes(path, older);
        }
        EXPECT_EQ(nebulor::Entries(disk.Path()), (std::set<std::string>{"scene.nbl", "second.nbl"}));
    }
    EXPECT_TRUE(crashedMidWrite);
    EXPECT_EQ(Mode(copies), 0700u);
    EXPECT_EQ(FileFailureInChild(prepare, [&] { ReplaceFileContents(path, newer); }),
              std::make_pair(0, std::string()));
    EXPECT_TRUE(ReadBytes(path) == newer);
    EXPECT_EQ(copiesLeft(), std::set<std::string>{});
}

// Bob's group-writable file saved by Alice, who shares the group, and killed in the middle of the write: the
// copy that holds the old content whole has the file's group and mode, so Bob can read it.
TEST_F(FileReplacementTest, ACopyOfAnotherUsersFileIsReadableByItsOwner) {
    if (!CanSwitchUser()) {
        GTEST_SKIP() << "needs root to act as other users";
    }
    constexpr gid_t SharedGroup = 4242;
    const UnprivilegedUser alice{Nobody().uid, Nobody().gid, {SharedGroup}};
    const UnprivilegedUser bob{SomeoneElse, SomeoneElse, {SharedGroup}};
    fs::permissions(directory.Path(), fs::perms::owner_all | fs::perms::others_exec);
    const std::string folder = directory / "shared";
    fs::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), 0, SharedGroup), 0);
    ASSERT_EQ(chmod(folder.c_str(), 02775), 0);
    const std::string path = folder + "/scene.nbl";
    const std::string older(1'100'000, 'o');
    WriteBytes(path, older);
    ASSERT_EQ(chown(path.c_str(), bob.uid, SharedGroup), 0);
    ASSERT_EQ(chmod(path.c_str(), 0664), 0);

    const auto asAlice = [&] {
        return setenv("XDG_STATE_HOME", userState.Path().c_str(), 1) == 0 && BecomeUser(alice);
    };
    std::string copy;
    for (int point = 1; copy.empty() && SaveKilledAt(path, std::string(1'100'000, 'n'), point, asAlice);
         ++point) {
        const bool oldContent = ReadBytes(path) == older;
        for (const std::string& name : nebulor::Entries(folder)) {
            if (name.starts_with(".scene.nbl.nebulor-old-")) {
                if (oldContent) {
                    fs::remove(folder + "/" + name);
                } else {
                    copy = folder + "/" + name;
                }
            }
        }
    }
    ASSERT_FALSE(copy.empty()) << "no crash in the middle of the write";
    EXPECT_TRUE(ReadBytes(copy) == older);
    EXPECT_EQ(Status(copy).st_gid, SharedGroup);
    EXPECT_EQ(Mode(copy), 0664u);
    EXPECT_EQ(As(bob, [&] { InputFile file(copy); }), std::make_pair(0, std::string()));
}

// Another program may make the file while a new one is written: it is never replaced, whether or not the
// file system has unnamed files.
TEST_F(FileReplacementTest, AFileThatAppearsMeanwhileIsNeverReplaced) {
    class AppearsMeanwhile : public FileProgress {
    public:
        explicit AppearsMeanwhile(std::string path) : path_(std::move(path)) {}
        void StoppingPoint() override {
            if (!fs::exists(path_)) {
                WriteBytes(path_, "someone else's");
            }
            FileProgress::StoppingPoint();
        }

    private:
        std::string path_;
    };
    for (const bool unnamedFiles : {true, false}) {
        SCOPED_TRACE(unnamedFiles ? "with unnamed files" : "without unnamed files");
        const std::string path = directory / (unnamedFiles ? "with.nbl" : "without.nbl");
        const auto failure = FileFailureInChild(FileSystem(unnamedFiles), [&] {
            AppearsMeanwhile progress(path);
            ReplaceFileContents(path, {OldScene.size(), [](ByteSink& sink) { sink.Write(OldScene); }},
                                progress);
        });
        EXPECT_EQ(failure, std::make_pair(EEXIST, std::string("I/O error 17")));
        EXPECT_EQ(ReadBytes(path), "someone else's");
    }
    EXPECT_EQ(Entries(), (std::set<std::string>{"with.nbl", "without.nbl"}));
}

TEST_F(FileReplacementTest, OnlyLeftoversOfCrashedSavesGo) {
    const std::string path = directory / "scene.nbl";
    WriteBytes(path, OldScene);
    const std::vector<std::string> staying = {
        ".scene.nbl.nebulor-new-ABC12",   // five random characters
        ".scene.nbl.nebulor-new-ABC1234", // seven
        ".scene.nbl.nebulor-old-ABC123",  // the only copy of an old content
        ".other.nbl.nebulor-new-ABC123",  // another file's
        ".scene.nbl.XXXXXX",
    };
    for (const std::string& name : staying) {
        WriteBytes(directory / name, "kept");
    }
    WriteBytes(directory / ".scene.nbl.nebulor-new-Gone12", "leftover");
    WriteBytes(directory / ".scene.nbl.nebulor-part-Gone34", "incomplete leftover");
    // A save in progress holds its file locked.
    const std::string busy = directory / ".scene.nbl.nebulor-new-Busy12";
    WriteBytes(busy, "in progress");
    const int held = open(busy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    fs::create_symlink(path, directory / ".scene.nbl.nebulor-new-Link12");
    if (CanSwitchUser()) {
        WriteBytes(directory / ".scene.nbl.nebulor-new-Other1", "someone else's");
        ASSERT_EQ(chown((directory / ".scene.nbl.nebulor-new-Other1").c_str(), SomeoneElse, SomeoneElse), 0);
    }

    ReplaceFileContents(path, "0\r\n");
    close(held);
    std::set<std::string> expected(staying.begin(), staying.end());
    expected.insert({"scene.nbl", ".scene.nbl.nebulor-new-Busy12", ".scene.nbl.nebulor-new-Link12"});
    if (CanSwitchUser()) {
        expected.insert(".scene.nbl.nebulor-new-Other1");
    }
    EXPECT_EQ(Entries(), expected);
}

// Leftovers belong to the file whose whole name they carry: of two names that begin alike for more than 200
// bytes, the save of one leaves what a crashed save of the other left.
TEST_F(FileReplacementTest, LeftoversAreRecognisedByTheWholeName) {
    for (const std::size_t length : {210, 255}) {
        SCOPED_TRACE(length);
        const std::string common(length - 5, 'n');
        const std::string first = directory / (common + "1.nbl");
        const std::string second = directory / (common + "2.nbl");
        WriteBytes(first, OldScene);
        WriteBytes(second, OldScene);
        const std::set<std::string> files = Entries();
        // Killed once the new content of the first has its hidden name.
        std::set<std::string> left;
        for (int point = 1; left.empty(); ++point) {
            ASSERT_TRUE(SaveKilledAt(first, "0\r\n", point, FileSystem(true)));
            std::ranges::set_difference(Entries(), files, std::inserter(left, left.end()));
        }
        ASSERT_EQ(left.size(), 1u);
        ReplaceFileContents(second, "0\r\n");
        EXPECT_TRUE(fs::exists(directory / *left.begin())) << "removed by the save of the other file";
        ReplaceFileContents(first, "0\r\n");
        EXPECT_EQ(Entries(), files);
        fs::remove(first);
        fs::remove(second);
    }
}

// Without unnamed files, a file gets its name by a second link and then loses the first. Killed between the
// two, both names hold one file: the leftover's name goes with the next save; the file, and a copy of old
// content, stay.
TEST_F(FileReplacementTest, ALeftoverLinkedToAnotherNameGoesWithTheNextSave) {
    enum class Kind { New, Renamed, InPlace };
    const std::pair<const char*, Kind> cases[] = {
        {"new file", Kind::New}, {"by rename", Kind::Renamed}, {"in place", Kind::InPlace}};
    for (const auto& [name, kind] : cases) {
        SCOPED_TRACE(name);
        const fs::path folder = directory.Path() / name;
        fs::create_directory(folder);
        const std::string path = folder / "scene.nbl";
        if (kind != Kind::New) {
            WriteBytes(path, OldScene);
        }
        if (kind == Kind::InPlace) {
            fs::create_hard_link(path, folder / "second.nbl");
        }
        std::set<std::string> expected = nebulor::Entries(folder);
        const pid_t child = fork();
        if (child == 0) {
            if (LikeAFileSystemWithoutUnnamedFiles() && DieAtSystemCall(__NR_unlinkat)) {
                ReplaceFileContents(path, "0\r\n");
            }
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended without unlinking";
        std::size_t linkedLeftovers = 0;
        for (const std::string& entry : nebulor::Entries(folder)) {
            linkedLeftovers +=
                entry.starts_with(".scene.nbl.nebulor-part-") && Status(folder / entry).st_nlink == 2;
        }
        ASSERT_EQ(linkedLeftovers, 1u);

        EXPECT_EQ(FileFailureInChild(FileSystem(false), [&] { ReplaceFileContents(path, "1\r\n"); }),
                  std::make_pair(0, std::string()));
        EXPECT_EQ(ReadBytes(path), "1\r\n");
        expected.insert("scene.nbl");
        std::set<std::string> now = nebulor::Entries(folder);
        if (kind == Kind::InPlace) {
            // The copy of the old content was complete when it got its name; it is never removed.
            const auto copy = std::ranges::find_if(
                now, [](const std::string& entry) { return entry.starts_with(".scene.nbl.nebulor-old-"); });
            ASSERT_NE(copy, now.end());
            EXPECT_EQ(ReadBytes(folder / *copy), OldScene);
            EXPECT_EQ(Status(folder / *copy).st_nlink, 1u);
            now.erase(copy);
        }
        EXPECT_EQ(now, expected);
        EXPECT_EQ(Status(path).st_nlink, kind == Kind::InPlace ? 2u : 1u);
    }
}

TEST_F(FileReplacementTest, CancelBeforeTheEndChangesNothing) {
    const std::string renamed = directory / "scene.nbl";
    const std::string linked = directory / "linked.nbl";
    const std::string created = directory / "new.nbl";
    WriteBytes(renamed, OldScene);
    WriteBytes(linked, OldScene);
    fs::create_hard_link(linked, directory / "second.nbl");
    const std::set<std::string> before = Entries();
    const std::string longer(1'000'000, 'x');
    for (const std::string& path : {renamed, linked, created}) {
        SCOPED_TRACE(path);
        for (int point = 1;; ++point) {
            struct CancelAt : FileProgress {
                void StoppingPoint() override {
                    if (++reached == at) {
                        Cancel();
                    }
                    FileProgress::StoppingPoint();
                }
                int at = 0;
                int reached = 0;
            } progress;
            progress.at = point;
            try {
                ReplaceFileContents(path, {longer.size(), [&](ByteSink& sink) { sink.Write(longer); }},
                                    progress);
            } catch (const Cancelled&) {
                EXPECT_EQ(Entries(), before);
                EXPECT_EQ(ReadBytes(path), path == created ? "" : OldScene);
                continue;
            }
            // Past the last stopping point the save is done.
            EXPECT_EQ(ReadBytes(path), longer);
            EXPECT_GT(point, 10);
            break;
        }
        if (path == created) {
            fs::remove(created);
        } else {
            WriteBytes(path, OldScene);
        }
    }
}

} // namespace
} // namespace nebulor
