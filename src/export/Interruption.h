#pragma once

#include "files/FileProgress.h"

namespace nebulor {

// While it lives, Ctrl+C (SIGINT), SIGTERM and SIGHUP do not end the program at once: they are noted, so
// that a run stops at its next stopping point and every output it was writing is left as it was. Then the
// program ends as the signal would have ended it. One at a time.
class Interruption {
public:
    Interruption();
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    // Throws Cancelled once a signal has come.
    void StoppingPoint() const;
    // The signal's own ending, with the handling it had before: the shell learns what stopped the program.
    [[noreturn]] void EndAsSignalled() const;
};

// A file's work that a signal stops, as the user's Cancel stops it in the window.
class InterruptibleProgress : public FileProgress {
public:
    explicit InterruptibleProgress(const Interruption& interruption) : interruption_(interruption) {}
    void StoppingPoint() override {
        interruption_.StoppingPoint();
        FileProgress::StoppingPoint();
    }

private:
    const Interruption& interruption_;
};

} // namespace nebulor
