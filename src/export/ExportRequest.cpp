#include "export/ExportRequest.h"

#include <algorithm>

namespace nebulor {

int64_t FrameSpacing(const ExportRequest& request) {
    if (request.FrameEvery > 0) {
        return request.FrameEvery;
    }
    const int64_t intervals = int64_t{request.FramesPerSecond} * ExportRequest::DefaultVideoSeconds;
    return std::max<int64_t>(1, (request.Steps + intervals - 1) / intervals);
}

} // namespace nebulor
