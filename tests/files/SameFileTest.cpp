/*
 * Checks that SameFile counts two paths as one file when they reach it through dot segments,
 * symbolic links or hard links. It also counts them as one when both spell the same name that does
 * not exist yet. The answer must not depend on the order of the arguments.
 */
#include "files/SameFile.h"

#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace nebulor {
namespace {

TEST(SameFileTest, TwoPathsAreOneFileHoweverSpelt) {
    TemporaryDirectory directory;
    namespace fs = std::filesystem;
    WriteBytes(directory / "scene.nbl", "1");
    WriteBytes(directory / "other.nbl", "1");
    fs::create_directory(directory.Path() / "sub");
    fs::create_symlink("scene.nbl", directory.Path() / "link.nbl");
    fs::create_symlink("missing.nbl", directory.Path() / "dangling.nbl");
    // The link points at its own directory, so here/here/scene.nbl resolves back to scene.nbl.
    fs::create_symlink(".", directory.Path() / "here");
    // A hard link shares the file itself, so it matches both the original and the symbolic link.
    fs::create_hard_link(directory.Path() / "scene.nbl", directory.Path() / "hard.nbl");
    struct Case {
        const char* first;
        const char* second;
        bool same;
    };
    const Case cases[] = {
        {"scene.nbl", "scene.nbl", true},
        {"scene.nbl", "./scene.nbl", true},
        {"scene.nbl", "sub/../scene.nbl", true},
        {"scene.nbl", "here/here/scene.nbl", true},
        {"scene.nbl", "link.nbl", true},
        {"scene.nbl", "hard.nbl", true},
        {"link.nbl", "hard.nbl", true},
        {"missing.nbl", "dangling.nbl", true}, // one name, not made yet
        {"missing.nbl", "sub/../missing.nbl", true},
        {"scene.nbl", "other.nbl", false},
        {"missing.nbl", "other.nbl", false},
        {"missing.nbl", "sub/missing.nbl", false},
        {"scene.nbl", "sub/scene.nbl", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " and " + c.second);
        EXPECT_EQ(SameFile(directory / c.first, directory / c.second), c.same);
        // The arguments are swapped and must give the same answer.
        EXPECT_EQ(SameFile(directory / c.second, directory / c.first), c.same);
    }
}

} // namespace
} // namespace nebulor
