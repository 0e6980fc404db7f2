#pragma once

#include <string>
#include <string_view>

namespace nebulor {

// Makes the file at path hold exactly bytes. A regular file is written to a temporary file beside it,
// flushed to disk and renamed over the old one, so a failure leaves the old file as it was; a replaced
// file keeps its permissions. Only where no temporary file can be made next to a writable old file is
// the old file overwritten in place. Devices and pipes are written directly. Throws FileError.
void ReplaceFileContents(const std::string& path, std::string_view bytes);

} // namespace nebulor
