#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace nebulor {

// How far a long run has come, on one line of standard error when that is a terminal: shown once the
// run has taken about a second, brought up to date a few times a second, and erased at the end, so that
// the terminal is left as it was. Where standard error is not a terminal it shows nothing.
class ProgressLine {
public:
    explicit ProgressLine(int64_t totalSteps);
    ~ProgressLine() { Erase(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Cheap while there is nothing to show: call it as often as the run likes.
    void Show(int64_t stepsDone);
    void Erase();

private:
    using Clock = std::chrono::steady_clock;

    bool terminal_;
    int64_t total_;
    Clock::time_point start_;
    Clock::time_point next_; // when the line may first be shown, or next be brought up to date
    std::size_t shown_ = 0;  // characters on the line now
};

} // namespace nebulor
