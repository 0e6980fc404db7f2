/*
 * Connects FFmpeg's byte I/O to a RandomAccessSink. Attach installs a write context whose
 * callbacks reach SinkIo::Write and Seek. When the muxer reopens its output, OpenForReading builds
 * a separate read context around a Reader that keeps its own position and reads through
 * SinkIo::Read, so reading never moves the sink's write position. Every sink call goes through
 * Guarded, which turns an exception into AVERROR(EIO) and keeps the first one.
 */
#include "video/SinkIo.h"

#include "video/VideoEncoder.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <cstdio>
#include <new>

namespace nebulor {

namespace {

// Each context, writing or reading, gets a buffer of this size.
constexpr int BufferBytes = 64 * 1024;

// A second look at the bytes written, with a place of its own.
struct Reader {
    // Not owned: the Reader is deleted in CloseReader, while the SinkIo outlives it.
    SinkIo* io;
    std::uint64_t position = 0;
};

int WritePacket(void* opaque, uint8_t* bytes, int size) {
    return static_cast<SinkIo*>(opaque)->Write(bytes, size);
}

int64_t SeekWriter(void* opaque, int64_t offset, int whence) {
    return static_cast<SinkIo*>(opaque)->Seek(offset, whence);
}

int ReadPacket(void* opaque, uint8_t* bytes, int size) {
    auto* reader = static_cast<Reader*>(opaque);
    const int got = reader->io->Read(reader->position, bytes, size);
    // Only a positive count moves the position, so an error or end of data leaves it where it was.
    if (got > 0) {
        reader->position += static_cast<std::uint64_t>(got);
    }
    return got;
}

// AVSEEK_SIZE asks for the size and moves nothing.
bool AsksForSize(int whence) {
    // AVSEEK_FORCE is a flag that can be ORed into any whence; masking it out lets every case
    // ignore it.
    return (whence & ~AVSEEK_FORCE) == AVSEEK_SIZE;
}

// Where a seek from position in size bytes lands, or AVERROR(EINVAL) for a whence not known or a place before
// the start.
int64_t SeekTarget(int64_t offset, int whence, int64_t position, int64_t size) {
    // Example: at position 100 in 300 bytes, SEEK_END with -50 gives 250, while SEEK_CUR with -150
    // gives -50 and therefore EINVAL.
    int64_t to = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        to = offset;
        break;
    case SEEK_CUR:
        to = position + offset;
        break;
    case SEEK_END:
        to = size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    return to < 0 ? AVERROR(EINVAL) : to;
}

int64_t SeekReader(void* opaque, int64_t offset, int whence) {
    auto* reader = static_cast<Reader*>(opaque);
    // Unlike the writer, the reader accepts a place past the end; a Read from there gets nothing
    // and reports AVERROR_EOF.
    const auto size = static_cast<int64_t>(reader->io->Size());
    if (AsksForSize(whence)) {
        return size;
    }
    const int64_t to = SeekTarget(offset, whence, static_cast<int64_t>(reader->position), size);
    if (to >= 0) {
        reader->position = static_cast<std::uint64_t>(to);
    }
    return to;
}

AVIOContext* NewContext(bool writing, void* opaque) {
    // The buffer is freed here if the context cannot be made; otherwise the context holds it and
    // FreeContext frees it.
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferBytes));
    if (buffer == nullptr) {
        return nullptr;
    }
    AVIOContext* io =
        writing ? avio_alloc_context(buffer, BufferBytes, 1, opaque, nullptr, &WritePacket, &SeekWriter)
                : avio_alloc_context(buffer, BufferBytes, 0, opaque, &ReadPacket, nullptr, &SeekReader);
    if (io == nullptr) {
        av_free(buffer);
    }
    return io;
}

void FreeContext(AVIOContext* io) {
    if (io != nullptr) {
        // The buffer is freed through io->buffer, since libavformat may replace the buffer it was
        // first given.
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
}

// The muxer asks for its own output again, to read it: an MP4's index is moved to the front so.
int OpenForReading(AVFormatContext* format, AVIOContext** io, const char*, int flags, AVDictionary**) {
    // Only reopening for reading is served; a request to open for writing is refused.
    if ((flags & AVIO_FLAG_WRITE) != 0) {
        return AVERROR(ENOSYS);
    }
    // format->opaque holds the SinkIo, set in Attach.
    auto* reader = new (std::nothrow) Reader{static_cast<SinkIo*>(format->opaque)};
    if (reader == nullptr) {
        return AVERROR(ENOMEM);
    }
    *io = NewContext(false, reader);
    if (*io == nullptr) {
        delete reader;
        return AVERROR(ENOMEM);
    }
    return 0;
}

int CloseReader(AVFormatContext*, AVIOContext* io) {
    if (io != nullptr) {
        // The Reader is taken from io->opaque before FreeContext releases the context.
        delete static_cast<Reader*>(io->opaque);
        FreeContext(io);
    }
    return 0;
}

} // namespace

SinkIo::~SinkIo() {
    // AVFMT_FLAG_CUSTOM_IO keeps libavformat from closing pb itself, so the write context is freed
    // only here.
    FreeContext(writer_);
}

void SinkIo::Attach(AVFormatContext* format) {
    writer_ = NewContext(true, this);
    if (writer_ == nullptr) {
        throw std::bad_alloc();
    }
    format->pb = writer_;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->opaque = this;
    format->io_open = &OpenForReading;
    format->io_close2 = &CloseReader;
}

void SinkIo::RethrowFailure() {
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

template <typename Work> std::int64_t SinkIo::Guarded(Work&& work) {
    // Once something has failed or Mute has been called, the sink is not touched again.
    if (failure_ || muted_) {
        return AVERROR(EIO);
    }
    try {
        return work();
    } catch (...) {
        // Only the first exception is kept, because every later call returns early at the check
        // above.
        failure_ = std::current_exception();
        return AVERROR(EIO);
    }
}

int SinkIo::Write(const unsigned char* bytes, int size) {
    return static_cast<int>(Guarded([&] {
        sink_.Write(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)));
        // A successful write reports all `size` bytes as taken.
        return std::int64_t{size};
    }));
}

std::int64_t SinkIo::Seek(std::int64_t offset, int whence) {
    return Guarded([&]() -> std::int64_t {
        const auto size = static_cast<std::int64_t>(sink_.Size());
        if (AsksForSize(whence)) {
            return size;
        }
        const std::int64_t to = SeekTarget(offset, whence, static_cast<std::int64_t>(sink_.Position()), size);
        // A sink goes no further than its end.
        if (to > size) {
            return AVERROR(EINVAL);
        }
        if (to >= 0) {
            sink_.Seek(static_cast<std::uint64_t>(to));
        }
        return to;
    });
}

int SinkIo::Read(std::uint64_t offset, unsigned char* bytes, int size) {
    return static_cast<int>(Guarded([&]() -> std::int64_t {
        const std::size_t got =
            sink_.Read(offset, reinterpret_cast<char*>(bytes), static_cast<std::size_t>(size));
        // No bytes means end of data, which is reported as AVERROR_EOF rather than 0.
        return got == 0 ? AVERROR_EOF : static_cast<std::int64_t>(got);
    }));
}

} // namespace nebulor
