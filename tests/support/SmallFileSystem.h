#pragma once

// A file system of a few pages, mounted for one test, so that a disk really fills up. Mounting needs
// root, which the suite has; Mounted() says whether it worked.

#include "support/TemporaryDirectory.h"

#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace nebulor {

class SmallFileSystem {
public:
    explicit SmallFileSystem(std::size_t bytes) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        mounted_ = mount("nebulor-test", folder_.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) {
            umount2(folder_.Path().c_str(), MNT_DETACH);
        }
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    const std::filesystem::path& Path() const { return folder_.Path(); }
    std::string operator/(const std::string& name) const { return folder_ / name; }

    // Takes every free byte into one more file, ".filler", so that nothing else can grow.
    void Fill() const {
        const int filler =
            open((folder_ / ".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        const char block[4096] = {};
        while (write(filler, block, sizeof block) > 0) {
        }
        // A page taken in part by the last block still has room for single bytes.
        while (write(filler, block, 1) > 0) {
        }
        close(filler);
    }

private:
    TemporaryDirectory folder_;
    bool mounted_ = false;
};

} // namespace nebulor
