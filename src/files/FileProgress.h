#pragma once

// How far a file command's reading or writing has come, and the user's wish to stop it: shared between
// the thread that does the work and the window that shows it.

#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace nebulor {

// The work stopped because the user cancelled it; everything is as it was before. No failure: nothing
// is reported.
class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("Cancelled") {}
};

class FileProgress {
public:
    virtual ~FileProgress() = default;

    // Bytes the work expects to pass, 0 while unknown.
    void SetTotal(std::uint64_t bytes) { total_ = bytes; }
    std::uint64_t Total() const { return total_; }
    void Add(std::uint64_t bytes) { done_ += bytes; }
    std::uint64_t Done() const { return done_; }

    // Asks the work to stop at its next stopping point; from any thread.
    void Cancel() { cancelled_ = true; }
    bool CancelRequested() const { return cancelled_; }

    // A point where the work may stop with nothing changed: throws Cancelled once asked to stop. Tests
    // override it to hold the work there.
    virtual void StoppingPoint() {
        if (cancelled_) {
            throw Cancelled();
        }
    }

private:
    std::atomic<std::uint64_t> total_{0};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<bool> cancelled_{false};
};

} // namespace nebulor
