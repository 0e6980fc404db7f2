#pragma once

#include "display/DrawingStyle.h"
#include "files/FileProgress.h"

#include <string>

namespace nebulor {

// Makes the file at path a PNG of the pixels, row by row from the top, as safely as a scene file is
// saved: an old file stays whole until the new one is complete. progress may stop the writing (Cancelled).
// Throws FileError, or std::runtime_error when the picture cannot be encoded.
void WritePictureFile(const std::string& path, const Pixel* pixels, int width, int height,
                      FileProgress& progress);

} // namespace nebulor
