#pragma once

// FFmpeg's byte input and output over a sink that can go back: the muxer writes, goes back to fill in sizes,
// and reads what it wrote to move it behind an index it puts at the front (an MP4's "faststart").

#include "files/ByteSink.h"

#include <cstdint>
#include <exception>

struct AVFormatContext;
struct AVIOContext;

namespace nebulor {

class SinkIo {
public:
    explicit SinkIo(RandomAccessSink& sink) : sink_(sink) {}
    ~SinkIo();
    SinkIo(const SinkIo&) = delete;
    SinkIo& operator=(const SinkIo&) = delete;

    // Makes the muxer write into the sink, and open the same bytes again for reading when it asks to.
    // Throws std::bad_alloc.
    void Attach(AVFormatContext* format);

    // The sink's exceptions (FileError, Cancelled) cannot pass through FFmpeg's C code: the first is kept,
    // FFmpeg is told of an I/O error, and this throws the kept one once FFmpeg has returned.
    void RethrowFailure();

    // From here on FFmpeg is told of an I/O error and the sink is left alone: for ending a muxer that
    // only its trailer frees.
    void Mute() { muted_ = true; }

    // For FFmpeg's callbacks: FFmpeg's error codes, never an exception.
    int Write(const unsigned char* bytes, int size);
    std::int64_t Seek(std::int64_t offset, int whence);
    int Read(std::uint64_t offset, unsigned char* bytes, int size);
    std::uint64_t Size() const { return sink_.Size(); }

private:
    // Runs work, keeping its exception; an FFmpeg error code for it.
    template <typename Work> std::int64_t Guarded(Work&& work);

    RandomAccessSink& sink_;
    AVIOContext* writer_ = nullptr;
    std::exception_ptr failure_;
    bool muted_ = false;
};

} // namespace nebulor
