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

} // namespace nebulor
