/*
 * Encodes pictures into MP4, WebM or GIF through FFmpeg and writes the result to a
 * RandomAccessSink through SinkIo. The constructor checks the settings, routes FFmpeg's log to a
 * per-thread last message, and opens a Codec: muxer, encoder, stream, header and one reusable
 * AVFrame. AddFrame converts each picture into that frame once and sends it `periods` times with
 * consecutive timestamps; Send passes every packet the encoder returns to the muxer. Finish
 * flushes the encoder and writes the trailer. Each FFmpeg result goes through Check, so an
 * exception from the sink is raised before the generic error it caused.
 */
#include "video/VideoEncoder.h"

#include "video/GifPalette.h"
#include "video/SinkIo.h"
#include "video/Yuv420Conversion.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

namespace nebulor {

namespace {

// FFmpeg's libraries write their messages to standard error unless told otherwise. A run's terminal shows
// none of them; the last error of a thread goes into what that thread's failure says.
thread_local std::string lastLibraryError;

void KeepErrors(void* context, int level, const char* format, va_list arguments) {
    // A lower level is more severe: errors and fatal messages are kept, and warnings and
    // everything below are dropped.
    if (level > AV_LOG_ERROR) {
        return;
    }
    // av_log_format_line2 cuts a longer message to fit this buffer.
    char line[512];
    int prefix = 0;
    av_log_format_line2(context, level, format, arguments, line, sizeof line, &prefix);
    std::string text = line;
    // Trailing newlines, spaces and full stops are trimmed so the text sits inside the parentheses
    // that ThrowVideoError adds. A message that trims to nothing leaves the last kept one in
    // place.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '.')) {
        text.pop_back();
    }
    if (!text.empty()) {
        lastLibraryError = text;
    }
}

void QuietLibraries() {
    static std::once_flag once;
    // The log callback is set for the whole process, but only once, however many encoders are
    // built on however many threads.
    std::call_once(once, [] { av_log_set_callback(&KeepErrors); });
}

// What FFmpeg's code means, with the last thing the library said about it.
[[noreturn]] void ThrowVideoError(const char* what, int code) {
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    // Example message: the caller's text, then ": ", then FFmpeg's reason for the code, then the
    // library's last error in parentheses if there was one.
    av_strerror(code, reason, sizeof reason);
    std::string message = std::string(what) + ": " + reason;
    if (!lastLibraryError.empty()) {
        message += " (" + lastLibraryError + ")";
    }
    throw VideoError(message);
}

struct Format {
    const char* muxer;
    const char* encoder;
    AVPixelFormat pixels;
};

Format FormatOf(VideoFormat format) {
    // Any value other than Mp4 or WebM is encoded as GIF.
    switch (format) {
    case VideoFormat::Mp4:
        return {"mp4", "libx264", AV_PIX_FMT_YUV420P};
    case VideoFormat::WebM:
        return {"webm", "libvpx-vp9", AV_PIX_FMT_YUV420P};
    default:
        return {"gif", "gif", AV_PIX_FMT_PAL8};
    }
}

struct FormatFree {
    void operator()(AVFormatContext* format) const { avformat_free_context(format); }
};
struct CodecFree {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// Turns a null result from an FFmpeg allocator into std::bad_alloc.
template <typename T> T* Made(T* made) {
    if (made == nullptr) {
        throw std::bad_alloc();
    }
    return made;
}

} // namespace

struct VideoEncoder::Codec {
    Codec(RandomAccessSink& sink, const VideoSettings& settings, const std::vector<std::uint32_t>& colours)
        : settings(settings), io(sink), palette(colours) {}
    ~Codec();
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;

    // Runs an FFmpeg call: the sink's own failure first, then FFmpeg's.
    int Check(const char* what, int result) {
        // A sink exception makes its callback return AVERROR(EIO), so the FFmpeg call fails in
        // turn; the real cause is rethrown first.
        io.RethrowFailure();
        if (result < 0) {
            ThrowVideoError(what, result);
        }
        return result;
    }

    void Open();
    void Convert(const VideoFrame& picture);
    void Send(const AVFrame* sent);

    VideoSettings settings;
    // Members are destroyed in reverse order, so format is freed before io, and the muxer can
    // reach the sink until it is gone.
    SinkIo io; // outlives the muxer, which writes into it to the end
    GifPalette palette;
    std::unique_ptr<AVFormatContext, FormatFree> format;
    std::unique_ptr<AVCodecContext, CodecFree> codec;
    AVStream* stream = nullptr;
    Yuv420Conversion toYuv;
    // Allocated when Codec is built; a failure throws std::bad_alloc from the constructor.
    std::unique_ptr<AVFrame, FrameFree> frame{Made(av_frame_alloc())};
    std::unique_ptr<AVPacket, PacketFree> packet{Made(av_packet_alloc())};
    std::int64_t frames = 0;
    bool started = false; // the header is written
    bool ended = false;   // the trailer is tried: FFmpeg allows it once
    bool finished = false;
};

VideoEncoder::Codec::~Codec() {
    // The GIF muxer holds the last frame back to set its delay and frees it only in its trailer: a video
    // abandoned halfway still has it ended, with nothing more written to the sink.
    if (started && !ended && settings.Format == VideoFormat::Gif) {
        // Muted, the trailer frees the held frame without writing, and no sink exception can
        // escape a destructor. Its result is ignored.
        io.Mute();
        av_write_trailer(format.get());
    }
}

void VideoEncoder::Codec::Open() {
    const Format chosen = FormatOf(settings.Format);
    AVFormatContext* made = nullptr;
    Check("Vrste videa ni mogoče pripraviti",
          avformat_alloc_output_context2(&made, nullptr, chosen.muxer, nullptr));
    // If allocation fails, Check throws before reset, and `made` stays null.
    format.reset(made);
    const AVCodec* encoder = avcodec_find_encoder_by_name(chosen.encoder);
    if (encoder == nullptr) {
        throw VideoError(std::string("Knjižnica FFmpeg nima kodirnika ") + chosen.encoder);
    }
    codec.reset(Made(avcodec_alloc_context3(encoder)));
    codec->width = settings.Width;
    codec->height = settings.Height;
    codec->pix_fmt = chosen.pixels;
    // One timestamp step per frame: at 30 frames a second, pts 45 is 1.5 seconds in.
    codec->time_base = AVRational{1, settings.FramesPerSecond};
    codec->framerate = AVRational{settings.FramesPerSecond, 1};
    codec->sample_aspect_ratio = AVRational{1, 1};
    codec->thread_count = 0; // as many as the machine has
    if (chosen.pixels == AV_PIX_FMT_YUV420P) {
        // Pictures of sRGB in the colours of HD video, in the range video keeps, and said so.
        codec->color_range = AVCOL_RANGE_MPEG;
        codec->colorspace = AVCOL_SPC_BT709;
        codec->color_primaries = AVCOL_PRI_BT709;
        codec->color_trc = AVCOL_TRC_BT709;
    }
    // Muxers that need codec headers out of band, MP4 among them, make the encoder put them in
    // extradata.
    if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* options = nullptr;
    switch (settings.Format) {
    case VideoFormat::Mp4:
        av_dict_set(&options, "preset", "medium", 0);
        av_dict_set(&options, "crf", "18", 0);
        break;
    case VideoFormat::WebM:
        codec->bit_rate = 0; // constant quality, as crf says
        av_dict_set(&options, "crf", "30", 0);
        av_dict_set(&options, "deadline", "good", 0);
        av_dict_set(&options, "cpu-used", "4", 0);
        av_dict_set(&options, "row-mt", "1", 0);
        break;
    case VideoFormat::Gif:
        break;
    }
    const int opened = avcodec_open2(codec.get(), encoder, &options);
    // The options are freed whether or not the encoder opened; options it did not use are dropped
    // without a word.
    av_dict_free(&options);
    Check("Kodirnika videa ni mogoče odpreti", opened);

    stream = Made(avformat_new_stream(format.get(), nullptr));
    // This runs after avcodec_open2, so the stream's parameters include whatever extradata the
    // encoder made when it opened.
    Check("Toka videa ni mogoče pripraviti", avcodec_parameters_from_context(stream->codecpar, codec.get()));
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = codec->framerate;
    stream->r_frame_rate = codec->framerate;

    // Attach must come before the header, which is written through pb.
    io.Attach(format.get());
    // The muxer passes this url to io_open when it reopens its output; OpenForReading ignores it.
    format->url = Made(av_strdup(""));
    AVDictionary* muxing = nullptr;
    if (settings.Format == VideoFormat::Mp4) {
        av_dict_set(&muxing, "movflags", "+faststart", 0); // the index first: plays while it loads
    }
    if (settings.Format == VideoFormat::Gif) {
        av_dict_set(&muxing, "loop", "0", 0); // for ever
    }
    const int written = avformat_write_header(format.get(), &muxing);
    av_dict_free(&muxing);
    Check("Začetka videa ni mogoče zapisati", written);
    // Set only once the header is written, because the destructor writes a GIF trailer only after
    // a header.
    started = true;

    frame->format = codec->pix_fmt;
    frame->width = codec->width;
    frame->height = codec->height;
    // The buffer is allocated once and reused for every picture.
    Check("Za sličico ni pomnilnika", av_frame_get_buffer(frame.get(), 0));
}

void VideoEncoder::Codec::Convert(const VideoFrame& picture) {
    // The encoder may still hold the last frame (a GIF's is compared with the next): a fresh one then.
    Check("Za sličico ni pomnilnika", av_frame_make_writable(frame.get()));
    if (settings.Format != VideoFormat::Gif) {
        toYuv.Convert(picture, settings.Width, settings.Height, frame->data[0], frame->linesize[0],
                      frame->data[1], frame->linesize[1], frame->data[2], frame->linesize[2]);
    } else {
        // For PAL8, data[1] holds the palette of 256 32-bit words that GifPalette::Map fills.
        palette.Map(picture, settings.Width, settings.Height, frame->data[0], frame->linesize[0],
                    reinterpret_cast<std::uint32_t*>(frame->data[1]));
    }
}

void VideoEncoder::Codec::Send(const AVFrame* sent) {
    // A null frame starts the flush; after it, the loop drains every packet still held.
    Check("Sličice ni mogoče kodirati", avcodec_send_frame(codec.get(), sent));
    for (;;) {
        const int received = avcodec_receive_packet(codec.get(), packet.get());
        // EAGAIN means the encoder needs more input, and EOF means a flush has given out
        // everything; neither is a failure.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return;
        }
        Check("Sličice ni mogoče kodirati", received);
        packet->stream_index = stream->index;
        // The muxer may choose its own time base when the header is written, so timestamps are
        // converted from the codec's.
        av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
        Check("Videa ni mogoče zapisati", av_interleaved_write_frame(format.get(), packet.get()));
    }
}

VideoEncoder::VideoEncoder(RandomAccessSink& sink, const VideoSettings& settings,
                           const std::vector<std::uint32_t>& colours) {
    if (const auto problem = VideoSettingsProblem(settings)) {
        throw VideoError(*problem);
    }
    QuietLibraries();
    // Cleared so that an earlier encoder's message on this thread does not show up in this one's
    // errors.
    lastLibraryError.clear();
    codec_ = std::make_unique<Codec>(sink, settings, colours);
    // If Open throws, the Codec built so far is destroyed with the VideoEncoder, and its
    // destructor still ends a GIF whose header was written.
    codec_->Open();
}

VideoEncoder::~VideoEncoder() = default;

void VideoEncoder::AddFrame(const VideoFrame& frame, int periods) {
    Codec& codec = *codec_;
    codec.Convert(frame);
    // Example: with frames at 10 and periods 3, the same picture goes out with pts 10, 11 and 12,
    // and frames ends at 13. With periods of 0 or less the picture is converted but never sent.
    for (int period = 0; period < periods; ++period) {
        codec.frame->pts = codec.frames++;
        codec.Send(codec.frame.get());
    }
}

void VideoEncoder::Finish() {
    Codec& codec = *codec_;
    if (codec.finished) {
        return;
    }
    codec.Send(nullptr);
    // Set before the trailer, which may be written only once: if writing it throws, the destructor
    // does not try again.
    codec.ended = true;
    codec.Check("Konca videa ni mogoče zapisati", av_write_trailer(codec.format.get()));
    codec.finished = true;
}

std::int64_t VideoEncoder::Frames() const {
    // Counts the periods sent, not the pictures added.
    return codec_->frames;
}

} // namespace nebulor
