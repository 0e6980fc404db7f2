#pragma once

// A video made frame by frame as a run goes, never holding more than the encoder itself needs: memory stays
// the same however long the video. Any thread may use an encoder, one at a time; encoders are independent.

#include "files/ByteSink.h"
#include "video/VideoFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace nebulor {

// A picture as 32-bit words 0xAARRGGBB, rows from the top: the drawing surface's pixels, or a QImage of
// Format_RGB32 or Format_ARGB32(_Premultiplied) as it lies in memory (constBits(), bytesPerLine()). Alpha is
// not looked at: every pixel counts as opaque.
struct VideoFrame {
    const std::uint32_t* Pixels;
    std::ptrdiff_t BytesPerLine;
};

// The video could not be made: the encoder or the muxer refused, in words for the user.
class VideoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class VideoEncoder {
public:
    // Writes the video's beginning into sink, which must take it from its start. `colours` are colours the
    // frames are known to hold (at most 255), which a GIF's palette takes from the first frame on, so that a
    // colour that appears late costs no palette of its own; videos of other formats do not need them. Throws
    // VideoError for settings that VideoSettingsProblem refuses or that FFmpeg cannot encode, or what the
    // sink throws (FileError, Cancelled).
    VideoEncoder(RandomAccessSink& sink, const VideoSettings& settings,
                 const std::vector<std::uint32_t>& colours = {});
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // The next frame, of the settings' size, shown for `periods` frame periods (a picture held longer is the
    // same frame repeated, so that the frame rate stays constant). The pixels are read before it returns.
    // Throws as the constructor does.
    void AddFrame(const VideoFrame& frame, int periods = 1);

    // Writes out what the encoder still holds and the index: the sink then holds the whole video. Without
    // it, what the sink holds is no video. Throws as the constructor does.
    void Finish();

    // Frames so far, repeats included.
    std::int64_t Frames() const;

private:
    struct Codec;
    std::unique_ptr<Codec> codec_;
};

} // namespace nebulor
