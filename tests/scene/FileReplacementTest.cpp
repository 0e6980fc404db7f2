#include "scene/FileReplacement.h"

#include "support/FileFailure.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nebulor {
namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public testing::Test {
protected:
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory.Path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    static mode_t Mode(const std::string& path) {
        struct stat status {};
        EXPECT_EQ(stat(path.c_str(), &status), 0);
        return status.st_mode & 07777;
    }

    static bool IsRoot() { return geteuid() == 0; }

    TemporaryDirectory directory;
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

TEST_F(FileReplacementTest, ReplacedFileKeepsItsPermissions) {
    const std::string path = directory / "old.nbl";
    WriteBytes(path, "a much longer old content that must vanish entirely");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    ReplaceFileContents(path, "0\r\n");
    EXPECT_EQ(ReadBytes(path), "0\r\n");
    EXPECT_EQ(Mode(path), 0604u);
    EXPECT_EQ(Entries(), std::set<std::string>{"old.nbl"});
}

TEST_F(FileReplacementTest, SavingThroughALinkUpdatesItsTarget) {
    fs::create_directory(directory / "real");
    const std::string target = directory / "real/scene.nbl";
    const std::string link = directory / "link.nbl";
    WriteBytes(target, "old");
    fs::create_symlink(target, link);
    ReplaceFileContents(link, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(Entries(), (std::set<std::string>{"link.nbl", "real"}));
}

TEST_F(FileReplacementTest, MissingDirectory) {
    EXPECT_EQ(FileFailure([&] { ReplaceFileContents(directory / "missing/scene.nbl", "1"); }),
              std::make_pair(3, std::string("Invalid filename")));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(FileReplacementTest, FolderInTheWay) {
    const std::string path = directory / "scene.nbl";
    fs::create_directory(path);
    WriteBytes(directory / "scene.nbl/inside", "kept");
    EXPECT_EQ(FileFailure([&] { ReplaceFileContents(path, "1"); }),
              std::make_pair(5, std::string("File access denied")));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(ReadBytes(directory / "scene.nbl/inside"), "kept");
    EXPECT_EQ(Entries(), std::set<std::string>{"scene.nbl"});
}

TEST_F(FileReplacementTest, ReadOnlyFile) {
    if (IsRoot()) {
        GTEST_SKIP() << "running as root, where permission bits do not stop writing; "
                        "FolderInTheWay covers the refused save";
    }
    const std::string path = directory / "scene.nbl";
    WriteBytes(path, "old");
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_EQ(FileFailure([&] { ReplaceFileContents(path, "new"); }).first, 5);
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(Entries(), std::set<std::string>{"scene.nbl"});
}

TEST_F(FileReplacementTest, FolderWithoutRightsIsWrittenInPlace) {
    if (IsRoot()) {
        GTEST_SKIP() << "running as root, where a folder's permission bits do not stop a temporary file";
    }
    const std::string path = directory / "scene.nbl";
    WriteBytes(path, "old content");
    fs::permissions(directory.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    ReplaceFileContents(path, "new");
    fs::permissions(directory.Path(), fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(path), "new");
}

TEST_F(FileReplacementTest, FullDevice) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this system";
    }
    EXPECT_EQ(FileFailure([] { ReplaceFileContents("/dev/full", "2\r\n"); }),
              std::make_pair(101, std::string("Disk full")));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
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
    const std::string old =
        "2\r\nSonce\r\n0\r\n0\r\n0\r\n0\r\n2000\r\n7\r\nKomet\r\n150\r\n0\r\n0\r\n15\r\n1\r\n2\r\n";
    WriteBytes(path, old);
    std::pair<int, std::string> failure;
    {
        const FileSizeLimit limit(100);
        failure = FileFailure([&] { ReplaceFileContents(path, std::string(1000, 'x')); });
    }
    EXPECT_EQ(failure, std::make_pair(EFBIG, std::string("I/O error 27")));
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(Entries(), std::set<std::string>{"scene.nbl"});
}

} // namespace
} // namespace nebulor
