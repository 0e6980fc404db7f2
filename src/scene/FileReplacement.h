#pragma once

#include <string>
#include <string_view>

namespace nebulor {

// Makes the file at path hold exactly bytes, under one rule: the old file stays whole until the new
// content is complete. A symbolic link is followed to the file it names, which is created when it
// does not exist. A file that can be replaced without losing its identity (one link, owner, group,
// mode and access list all kept) is written to a temporary file beside it and renamed over it; any
// other is overwritten in place, and on a failure its old bytes and length are written back. A
// folder, device, pipe or socket is refused before anything is written. No temporary file survives.
// Throws FileError.
void ReplaceFileContents(const std::string& path, std::string_view bytes);

} // namespace nebulor
