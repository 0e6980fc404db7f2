/*
 * Turns a file name's ending into a video format and checks video settings against the limits in
 * VideoSettings, returning the first problem found as a Slovenian message for the user.
 */
#include "video/VideoFormat.h"

#include <algorithm>
#include <cctype>

namespace nebulor {

std::optional<VideoFormat> VideoFormatOfName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // A dot followed by a '/' belongs to a directory, so "out.d/video" has no ending and yields
    // nothing.
    if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) {
        return std::nullopt;
    }
    // Lowercased before comparing, so "CLIP.MP4" gives Mp4.
    std::string ending(name.substr(dot + 1));
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ending == "mp4") {
        return VideoFormat::Mp4;
    }
    if (ending == "webm") {
        return VideoFormat::WebM;
    }
    if (ending == "gif") {
        return VideoFormat::Gif;
    }
    return std::nullopt;
}

// Checked in order: size, then MP4 evenness, then frame rate. For example, an MP4 of 1921x1080 is
// refused, while a WebM of that size passes.
std::optional<std::string> VideoSettingsProblem(const VideoSettings& settings) {
    if (settings.Width < 1 || settings.Height < 1 || settings.Width > VideoSettings::MaxSide ||
        settings.Height > VideoSettings::MaxSide) {
        return "Stranici videa morata meriti od 1 do " + std::to_string(VideoSettings::MaxSide) +
               " slikovnih pik.";
    }
    // H.264 in 4:2:0 halves the colour in both directions; its encoder takes no odd side.
    if (settings.Format == VideoFormat::Mp4 && (settings.Width % 2 != 0 || settings.Height % 2 != 0)) {
        return "Video MP4 potrebuje sodo širino in višino.";
    }
    if (settings.FramesPerSecond < 1 || settings.FramesPerSecond > VideoSettings::MaxFramesPerSecond) {
        return "Video ima lahko od 1 do " + std::to_string(VideoSettings::MaxFramesPerSecond) +
               " sličic na sekundo.";
    }
    return std::nullopt;
}

} // namespace nebulor
