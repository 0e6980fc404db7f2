/*
 * Checks that opening an input file reports a numbered failure with a message for paths that are
 * missing, badly formed, not regular files or unreadable. It also checks that Read hands back the
 * whole file in chunks until it returns 0, and that a failing system read surfaces its errno. Each
 * case builds its files inside a temporary directory the fixture owns.
 */
#include "files/InputFile.h"

#include "support/FileFailure.h"
#include "support/OtherUser.h"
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

class InputFileTest : public testing::Test {
protected:
    // Each test gets its own directory, so names such as plain.nbl never collide between tests.
    TemporaryDirectory directory;
};

TEST_F(InputFileTest, OpeningForReadingFails) {
    WriteBytes(directory / "plain.nbl", "1");
    fs::create_directory(directory / "folder.nbl");
    // Nobody writes to the pipe, so reading it would wait for ever; /dev/zero never ends.
    ASSERT_EQ(mkfifo((directory / "pipe.nbl").c_str(), 0666), 0);
    ASSERT_TRUE(MakeSocketFile(directory / "socket.nbl"));
    fs::create_symlink("/dev/zero", directory / "zero.nbl");
    struct Case {
        std::string path;
        int code;
        const char* message;
    };
    // A path under a missing folder or under a plain file gives code 3 rather than 2, and anything
    // that exists but is not a regular file gives 5.
    const Case cases[] = {
        {directory / "missing.nbl", 2, "File not found"},
        {directory / "missing/scene.nbl", 3, "Invalid filename"},
        {directory / "plain.nbl/scene.nbl", 3, "Invalid filename"},
        {directory / "folder.nbl", 5, "File access denied"},
        {directory / "pipe.nbl", 5, "File access denied"},
        {directory / "socket.nbl", 5, "File access denied"},
        {directory / "zero.nbl", 5, "File access denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The failure is compared as one code and message pair, so a right code with a wrong
        // message still fails.
        EXPECT_EQ(FileFailure([&] { InputFile file(c.path); }),
                  std::make_pair(c.code, std::string(c.message)));
    }
}

TEST_F(InputFileTest, UnreadableFile) {
    if (!CanSwitchUser()) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    const std::string path = directory / "secret.nbl";
    WriteBytes(path, "1");
    // The file is readable by its owner alone.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    // Others may pass through the directory but not list it, so the other user finds the file and
    // is refused at opening rather than at lookup.
    fs::permissions(directory.Path(), fs::perms::owner_all | fs::perms::others_exec);
    EXPECT_EQ(FileFailureAs(Nobody(), [&] { InputFile file(path); }),
              std::make_pair(5, std::string("File access denied")));
}

TEST_F(InputFileTest, ReadsTheWholeFile) {
    const std::string path = directory / "scene.nbl";
    // 100,000 bytes take 24 full reads of 4096 and a final read of 1696, so the loop meets a short
    // last chunk.
    const std::string bytes(100'000, 'b');
    WriteBytes(path, bytes);
    InputFile file(path);
    std::string read;
    char buffer[4096];
    // Reading stops only when Read returns 0.
    for (std::size_t count; (count = file.Read(buffer, sizeof buffer)) > 0;) {
        read.append(buffer, count);
    }
    EXPECT_EQ(read, bytes);
}

TEST_F(InputFileTest, ReadErrorOfTheSystem) {
    // Reading this process's memory from address 0 fails with EIO, which is errno 5.
    if (!fs::exists("/proc/self/mem")) {
        GTEST_SKIP() << "no /proc/self/mem on this system";
    }
    InputFile file("/proc/self/mem");
    char buffer[16];
    EXPECT_EQ(FileFailure([&] { file.Read(buffer, sizeof buffer); }),
              std::make_pair(EIO, std::string("I/O error 5")));
}

} // namespace
} // namespace nebulor
