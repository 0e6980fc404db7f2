/*
 * Writes a status line to standard error that begins with a carriage return. next_ paces it: the
 * line first appears QuietTime after construction, then at most once per UpdateTime. shown_ keeps
 * the widest line written so far, so that a shorter line or Erase can blank out what is left of
 * it.
 */
#include "export/ProgressLine.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace nebulor {

namespace {

constexpr auto QuietTime = std::chrono::seconds(1);
constexpr auto UpdateTime = std::chrono::milliseconds(200);

} // namespace

ProgressLine::ProgressLine(int64_t totalSteps)
    : terminal_(isatty(STDERR_FILENO) == 1), total_(totalSteps), start_(Clock::now()),
      next_(start_ + QuietTime) {}

void ProgressLine::Show(int64_t stepsDone) {
    if (!terminal_) {
        return;
    }
    const Clock::time_point now = Clock::now();
    if (now < next_) {
        return;
    }
    next_ = now + UpdateTime;
    // The rate counts from construction; by now at least QuietTime has passed, so seconds is never
    // zero.
    const double seconds = std::chrono::duration<double>(now - start_).count();
    char text[128];
    const int length =
        std::snprintf(text, sizeof text, "korak %lld od %lld (%d %%), %.0f korakov/s",
                      static_cast<long long>(stepsDone), static_cast<long long>(total_),
                      static_cast<int>(100.0 * static_cast<double>(stepsDone) / static_cast<double>(total_)),
                      static_cast<double>(stepsDone) / seconds);
    // Shorter than before: spaces cover the rest of the old line.
    std::string line(1, '\r');
    line.append(text, static_cast<std::size_t>(length));
    // An old line of 40 characters and a new one of 38: two spaces cover the old tail.
    if (static_cast<std::size_t>(length) < shown_) {
        line.append(shown_ - static_cast<std::size_t>(length), ' ');
    }
    std::fputs(line.c_str(), stderr);
    shown_ = std::max(shown_, static_cast<std::size_t>(length));
}

void ProgressLine::Erase() {
    if (shown_ == 0) {
        return;
    }
    // Carriage return, shown_ spaces, carriage return: the line is blanked and the cursor goes
    // back to its start. The flush sends this before any message that follows.
    std::string blank(shown_ + 2, ' ');
    blank.front() = blank.back() = '\r';
    std::fputs(blank.c_str(), stderr);
    std::fflush(stderr);
    shown_ = 0;
}

} // namespace nebulor
