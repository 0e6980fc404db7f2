#pragma once

#include <string>
#include <sys/stat.h>

namespace nebulor {

// Whether two statuses are of one file: the same device and inode, whatever names lead to it.
bool SameFile(const struct stat& one, const struct stat& other);

// Whether two paths name one file, however they are spelt: through links as FollowLinks follows them, other
// names of its folder or a second hard link. Also for a file that does not exist yet, when both paths lead
// to its one name in one folder. Throws FileError where a path cannot be followed.
bool SameFile(const std::string& first, const std::string& second);

} // namespace nebulor
