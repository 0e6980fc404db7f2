/*
 * Works out what the export run takes from its request: the steps between video frames, the total
 * its progress counts to, the named outputs in message order, and the message for two outputs that
 * share a file.
 */
#include "export/ExportRequest.h"

#include <algorithm>
#include <limits>

namespace nebulor {

int64_t FrameSpacing(const ExportRequest& request) {
    if (request.FrameEvery > 0) {
        return request.FrameEvery;
    }
    const int64_t intervals = int64_t{request.FramesPerSecond} * ExportRequest::DefaultVideoSeconds;
    // Rounded up, so the video lasts no longer than the default: 1000 steps at 30 frames a second
    // give 300 intervals and (1000 + 299) / 300 = 4 steps a frame.
    return std::max<int64_t>(1, (request.Steps + intervals - 1) / intervals);
}

int64_t ProgressTotal(const ExportRequest& request) {
    constexpr int64_t most = std::numeric_limits<int64_t>::max();
    if (!request.TwoPasses()) {
        return request.Steps;
    }
    // Doubling stops at the largest int64_t instead of overflowing.
    return request.Steps > most / 2 ? most : 2 * request.Steps;
}

std::vector<NamedOutput> Outputs(const ExportRequest& request) {
    std::vector<NamedOutput> outputs;
    if (request.TrajectoryFile) {
        outputs.push_back({"tabela", *request.TrajectoryFile});
    }
    if (request.QuantitiesFile) {
        outputs.push_back({"tabela količin", *request.QuantitiesFile});
    }
    if (request.PictureFile) {
        outputs.push_back({"slika", *request.PictureFile});
    }
    if (request.VideoFile) {
        outputs.push_back({"video", *request.VideoFile});
    }
    return outputs;
}

std::string SameFileMessage(const NamedOutput& first, const NamedOutput& second) {
    // The names begin with an ASCII letter.
    std::string text = first.Name;
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text + " in " + second.Name + " ne moreta biti ista datoteka.";
}

} // namespace nebulor
