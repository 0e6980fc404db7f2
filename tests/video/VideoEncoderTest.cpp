/*
 * Tests the video encoder against an in-memory sink that fails once writing would pass a set byte
 * position. WriteVideo drives one encoder through twelve frames and then Finish. The format test
 * checks the first bytes each container writes. The failure test reruns the same video with the
 * sink cut short at several points, and expects the sink's own exception (full disk or
 * cancellation) to reach the caller unchanged. The name and settings tests cover the checks that
 * run before any encoder exists.
 */
#include "video/VideoEncoder.h"

#include "files/FileError.h"
#include "files/FileProgress.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace nebulor {
namespace {

// Memory that takes a limited number of bytes, then fails as a full disk does, or is cancelled.
class MemorySink : public RandomAccessSink {
public:
    // limit is the byte position that no write may pass, and cancel chooses which failure Write
    // throws.
    explicit MemorySink(std::size_t limit, bool cancel = false) : limit_(limit), cancel_(cancel) {}

    void Write(std::string_view bytes) override {
        // The check is on the write position, not the size, so a rewrite after a Seek back still
        // fails if it would pass limit; with limit 0 the very first write throws.
        if (position_ + bytes.size() > limit_) {
            if (cancel_) {
                throw Cancelled();
            }
            throw FileErrorFromErrno(ENOSPC);
        }
        // After a Seek past the end, resize fills the gap with zero bytes; writes inside the
        // existing bytes overwrite them in place.
        if (position_ + bytes.size() > bytes_.size()) {
            bytes_.resize(position_ + bytes.size());
        }
        std::memcpy(bytes_.data() + position_, bytes.data(), bytes.size());
        position_ += bytes.size();
    }
    std::uint64_t Size() const override { return bytes_.size(); }
    void Seek(std::uint64_t offset) override { position_ = offset; }
    std::uint64_t Position() const override { return position_; }
    std::size_t Read(std::uint64_t offset, char* buffer, std::size_t size) override {
        // A read starting past the end gives 0 bytes, and one that straddles the end is cut to
        // what exists.
        const std::size_t got =
            offset >= bytes_.size() ? 0 : std::min<std::size_t>(size, bytes_.size() - offset);
        std::memcpy(buffer, bytes_.data() + offset, got);
        return got;
    }

    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    std::uint64_t position_ = 0;
    std::size_t limit_;
    bool cancel_;
};

// A few frames of a moving square, written whole.
void WriteVideo(RandomAccessSink& sink, VideoFormat format) {
    VideoEncoder encoder(sink, {format, 64, 48, 10});
    std::vector<std::uint32_t> pixels(64 * 48);
    // Eleven frames held for 1 and the last held for 10 give the 21 expected below; the 20 by 20
    // square moves 3 pixels a frame and ends at column 52, inside the 64 columns.
    for (int frame = 0; frame < 12; ++frame) {
        std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFF);
        for (int y = 10; y < 30; ++y) {
            for (int x = frame * 3; x < frame * 3 + 20; ++x) {
                pixels[y * 64 + x] = 0xFF0000FF;
            }
        }
        encoder.AddFrame({pixels.data(), 64 * 4}, frame == 11 ? 10 : 1);
    }
    EXPECT_EQ(encoder.Frames(), 21);
    encoder.Finish();
}

TEST(VideoEncoderTest, EachFormatBeginsAsItsKindOfFileDoes) {
    struct Case {
        VideoFormat format;
        std::size_t at;
        std::string start;
    };
    // An MP4 opens with its ftyp box, whose four-byte size comes first, hence offset 4; WebM and
    // GIF start with their signatures at 0.
    const Case cases[] = {{VideoFormat::Mp4, 4, "ftyp"},
                          {VideoFormat::WebM, 0, "\x1A\x45\xDF\xA3"},
                          {VideoFormat::Gif, 0, "GIF89a"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        MemorySink sink(1 << 30);
        WriteVideo(sink, c.format);
        EXPECT_EQ(sink.Bytes().substr(c.at, c.start.size()), c.start);
    }
    // The MP4's index went to the front: the second box.
    MemorySink sink(1 << 30);
    WriteVideo(sink, VideoFormat::Mp4);
    EXPECT_EQ(sink.Bytes().substr(sink.Bytes().find("moov") - 4, 8).substr(4), "moov");
    // moov ahead of mdat shows the index was written before the frames' data.
    EXPECT_LT(sink.Bytes().find("moov"), sink.Bytes().find("mdat"));
}

// The sink's own failure comes out as it was thrown, through FFmpeg's code, at any point of the writing: the
// header, a frame, the index at the end.
TEST(VideoEncoderTest, TheSinksFailureComesOutAsItself) {
    for (const VideoFormat format : {VideoFormat::Mp4, VideoFormat::WebM, VideoFormat::Gif}) {
        MemorySink whole(1 << 30);
        WriteVideo(whole, format);
        // 0 fails on the first byte, 40 inside the header, half inside the frames, and one short
        // of the whole only on the last byte written.
        for (const std::size_t limit :
             {std::size_t{0}, std::size_t{40}, whole.Bytes().size() / 2, whole.Bytes().size() - 1}) {
            for (const bool cancel : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << static_cast<int>(format) << ", " << limit << (cancel ? ", cancelled" : ""));
                MemorySink sink(limit, cancel);
                if (cancel) {
                    EXPECT_THROW(WriteVideo(sink, format), Cancelled);
                } else {
                    try {
                        WriteVideo(sink, format);
                        // Reaching this line means a sink with too little room still took the
                        // whole video.
                        ADD_FAILURE() << "no failure";
                    } catch (const FileError& error) {
                        EXPECT_STREQ(error.what(), "Disk full");
                    }
                }
            }
        }
    }
}

TEST(VideoEncoderTest, TheNameTellsTheFormat) {
    EXPECT_EQ(VideoFormatOfName("a/b.mp4"), VideoFormat::Mp4);
    EXPECT_EQ(VideoFormatOfName("B.MP4"), VideoFormat::Mp4);
    EXPECT_EQ(VideoFormatOfName("gibanje.WebM"), VideoFormat::WebM);
    EXPECT_EQ(VideoFormatOfName("x.gif"), VideoFormat::Gif);
    // Only the last extension counts, whatever its letter case, and it must follow a dot within
    // the last path component.
    EXPECT_EQ(VideoFormatOfName("x.gif.png"), std::nullopt);
    EXPECT_EQ(VideoFormatOfName("mp4"), std::nullopt);
    EXPECT_EQ(VideoFormatOfName("a.mp4/video"), std::nullopt);
    EXPECT_EQ(VideoFormatOfName("x.avi"), std::nullopt);
}

TEST(VideoEncoderTest, SettingsThatMakeNoVideoAreRefusedBeforeAnythingIsWritten) {
    const VideoSettings refused[] = {{VideoFormat::Mp4, 333, 200, 30},
                                     {VideoFormat::Mp4, 0, 200, 30},
                                     {VideoFormat::Gif, 4097, 2, 30},
                                     {VideoFormat::WebM, 100, 100, 0},
                                     {VideoFormat::Gif, 100, 100, 121}};
    for (const VideoSettings& settings : refused) {
        SCOPED_TRACE(testing::Message()
                     << settings.Width << "x" << settings.Height << " " << settings.FramesPerSecond);
        EXPECT_TRUE(VideoSettingsProblem(settings));
        MemorySink sink(1 << 20);
        EXPECT_THROW(VideoEncoder(sink, settings), VideoError);
        // Refused settings leave the sink empty, so the check runs before the encoder writes
        // anything.
        EXPECT_EQ(sink.Size(), 0u);
    }
    // The bounds are inclusive: width 4096 and 120 frames a second pass where 4097 and 121 fail,
    // and the odd width refused for MP4 is accepted for WebM.
    EXPECT_FALSE(VideoSettingsProblem({VideoFormat::WebM, 333, 201, 1}));
    EXPECT_FALSE(VideoSettingsProblem({VideoFormat::Gif, 4096, 1, 120}));
}

} // namespace
} // namespace nebulor
