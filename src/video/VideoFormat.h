#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nebulor {

enum class VideoFormat {
    Mp4,  // H.264 in 4:2:0, the index at the front: what presentation programs and browsers play
    WebM, // VP9
    Gif,  // looping, with palettes made for the frames
};

// The format that a file's name asks for by its ending (.mp4, .webm, .gif, in any case); nothing for any
// other.
std::optional<VideoFormat> VideoFormatOfName(std::string_view name);

// A video's picture and pace.
struct VideoSettings {
    static constexpr int MaxSide = 4096; // pixels a side of a video may have
    static constexpr int MaxFramesPerSecond = 120;

    VideoFormat Format = VideoFormat::Mp4;
    int Width = 0; // pixels
    int Height = 0;
    int FramesPerSecond = 30;
};

// What keeps the settings from making a video, as the user reads it (Slovenian); nothing when they can.
std::optional<std::string> VideoSettingsProblem(const VideoSettings& settings);

} // namespace nebulor
